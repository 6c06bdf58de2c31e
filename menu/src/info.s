; The information page of the advanced menu: the selected game's size in the image, SRAM area
; and colour flag, with the ways to start it.

ROW_INFO_TITLE  = LIST_TOP + 1
ROW_INFO_ROM    = LIST_TOP + 3
ROW_INFO_SRAM   = LIST_TOP + 4
ROW_INFO_BANKS  = LIST_TOP + 5
ROW_INFO_COLOUR = LIST_TOP + 6
ROW_INFO_KEYS   = LIST_TOP + 9

open_info:
    ld a, #SCREEN_INFO
    ld (screen), a
    ld a, (cursor)
    call entry_address
    ld a, l
    ld (info_entry), a
    ld a, h
    ld (info_entry + 1), a

    ld a, #LIST_TOP
    ld c, #ROW_HINTS - LIST_TOP + 1
    call blank_rows

    ld hl, #line_buffer
    ld (hl), #' '
    inc hl
    ld a, #ENTRY_TITLE
    call info_field
    ld d, b
    ld e, c
    call line_title
    call line_finish
    ld a, #ROW_INFO_TITLE
    call line_show

    ; ROM: what the game takes in the image, in 32 KB units.
    ld hl, #line_buffer
    ld de, #text_rom
    call line_text
    call info_units
    ld e, a
    ld d, #0
    ld b, #5
1$: sla e
    rl d
    dec b
    jr nz, 1$
    call line_number
    ld de, #text_kb
    call line_text
    call line_finish
    ld a, #ROW_INFO_ROM
    call line_show

    ld hl, #line_buffer
    ld de, #text_sram
    call line_text
    ld a, #ENTRY_SRAM_FLAG
    call info_field
    ld a, (bc)
    bit 7, a
    jr nz, 2$
    ld de, #text_none
    call line_text
    call line_finish
    ld a, #ROW_INFO_SRAM
    call line_show
    jr 5$
2$: call info_sram
5$:
    ld hl, #line_buffer
    ld de, #text_colour
    call line_text
    ld de, #text_yes
    call info_is_colour
    jr nz, 6$
    ld de, #text_no
6$: call line_text
    call line_finish
    ld a, #ROW_INFO_COLOUR
    call line_show

    ld hl, #line_buffer
    ld de, #text_key_start
    call line_text
    call line_finish
    ld a, #ROW_INFO_KEYS
    call line_show
    ld a, #ROW_INFO_KEYS + 1
    ld hl, #line_buffer
    call grey_offered
    jr z, 7$
    ld de, #text_key_grey
    call line_text
7$: call line_finish
    ld a, #ROW_INFO_KEYS + 1
    call line_show
    ld hl, #line_buffer
    ld de, #text_key_back
    call line_text
    call line_finish
    ld a, #ROW_INFO_KEYS + 2
    jp line_show

; SRAM lines: the area's size from the high nibble (0 = 8 KB, 3 = 32 KB) and its banks from
; the low nibble on.
info_sram:
    ld a, #ENTRY_SRAM_BYTE
    call info_field
    ld a, (bc)
    swap a
    and #0x0F
    inc a
    push af
    ld e, a
    ld d, #0
    sla e
    sla e
    sla e
    call line_number
    ld de, #text_kb
    call line_text
    call line_finish
    ld a, #ROW_INFO_SRAM
    call line_show

    ld hl, #line_buffer
    pop af
    push af
    cp #1
    ld de, #text_bank
    jr z, 1$
    ld de, #text_banks
1$: call line_text
    ld a, #ENTRY_SRAM_BYTE
    call info_field
    ld a, (bc)
    and #0x0F
    ld e, a
    ld d, #0
    push de
    call line_number
    pop de
    pop af
    dec a
    jr z, 2$
    add a, e
    ld e, a
    ld (hl), #'-'
    inc hl
    call line_number
2$: call line_finish
    ld a, #ROW_INFO_BANKS
    jp line_show

; a = the 32 KB units the game on the information page takes in the image: from its start unit
; to the next game's, or to the end of the image after the last game. Counted modulo 256, as a
; full 64 MBit image ends at unit 256. Keeps de and hl.
info_units:
    push hl
    ld a, #ENTRY_START_UNIT
    call info_field
    ld h, b
    ld l, c
    ld a, (game_count)
    ld b, a
    ld a, (cursor)
    inc a
    cp b
    ld a, (IMAGE_END_UNIT)
    jr nc, 1$
    push hl
    ld bc, #ENTRY_SIZE
    add hl, bc
    ld a, (hl)
    pop hl
1$: sub (hl)
    pop hl
    ret

; bc = address of byte a of the entry on the information page.
info_field:
    push hl
    ld hl, #info_entry
    add a, (hl)
    ld c, a
    inc hl
    ld a, #0
    adc a, (hl)
    ld b, a
    pop hl
    ret

; nz when the game on the information page is a Game Boy Color game. Keeps de and hl.
info_is_colour:
    ld a, #ENTRY_COLOUR
    call info_field
    ld a, (bc)
    and #0x80
    ret

; nz when a start in plain grey makes sense: a non-colour game on a Game Boy Color.
grey_offered:
    call info_is_colour
    jr nz, 1$
    ld a, (is_cgb)
    or a
    ret
1$: xor a
    ret

info_input:
    ld a, (keys_new)
    ld b, a
    bit KEY_B, b
    jr nz, 2$
    ld a, b
    and #(1 << KEY_A) | (1 << KEY_START)
    jr z, 1$
    xor a
    ld (grey_start), a
    jp launch_game
1$: bit KEY_SELECT, b
    ret z
    call grey_offered
    ret z
    ld a, #1
    ld (grey_start), a
    jp launch_game
2$: ld a, #SCREEN_LIST
    ld (screen), a
    jp draw_list
