; Texts of the menu screens.

text_header:        .asciz "  TALVIK MULTIROM"
text_game:          .asciz " GAME "
text_of:            .asciz " OF "
text_no_games:      .asciz " NO GAMES"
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
