; Texts of the menu screens.

text_header:        .asciz "  TALVIK MULTIROM"
text_game:          .asciz " GAME "
text_of:            .asciz " OF "
text_no_games:      .asciz " NO GAMES"
text_damaged:       .asciz "  TABLE DAMAGED -"
text_flash_again:   .asciz "    FLASH AGAIN"
text_hint_start:    .asciz " A:START"
text_hint_advanced: .asciz " A:START SELECT:INFO"
text_rom:           .asciz " ROM:   "
text_kb:            .asciz " KB"
text_sram:          .asciz " SRAM:  "
text_none:          .asciz "NONE"
text_bank:          .asciz " BANK:  "
text_banks:         .asciz " BANKS: "
text_colour:        .asciz " COLOR: "
text_yes:           .asciz "YES"
text_no:            .asciz "NO"
text_key_start:     .asciz " A: START"
text_key_grey:      .asciz " SELECT: START GREY"
text_key_back:      .asciz " B: BACK"

; White, light grey, dark grey, black: a non-colour game started in plain grey.
grey_palette:       .db 0xFF, 0x7F, 0x94, 0x52, 0x4A, 0x29, 0x00, 0x00

; Latin-1 0xA0-0xFF as the font shows them, a row of sixteen per line: signs, then the letters.
LATIN1_FIRST = 0xA0
latin1_characters:
    .db ' ', '!', 'c', 'L', '$', 'Y', '|', 'S', 0x22, 'C', 'a', '<', '-', '-', 'R', '-'
    .db 'o', '+', '2', '3', 0x27, 'u', 'P', '.', ',', '1', 'o', '>', '/', '/', '/', '?'
    .ascii "AAAAAAACEEEEIIII"
    .ascii "DNOOOOOxOUUUUYTs"
    .ascii "aaaaaaaceeeeiiii"
    .ascii "dnooooo/ouuuuyty"
