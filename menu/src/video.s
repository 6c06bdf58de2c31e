; Screen: LCD switching, VRAM access, the font's tiles and the menu colours.
; Tile n shows character n of the font; tile n + 0x80 shows it inverted, for highlighted lines.

TILE_ARROW_UP   = 0x01
TILE_ARROW_DOWN = 0x02
GLYPHS_PRINTABLE = 0x7F - 0x20
INVERTED        = 0x80

; Waits for the start of the next vertical blank (LCD on).
wait_vblank:
1$: ldh a, (rLY)
    cp #LY_VBLANK
    jr nc, 1$
2$: ldh a, (rLY)
    cp #LY_VBLANK
    jr c, 2$
    ret

; Switches the LCD off, in the vertical blank as the hardware requires.
lcd_off:
    ldh a, (rLCDC)
    bit 7, a
    ret z
1$: ldh a, (rLY)
    cp #LY_VBLANK
    jr c, 1$
    xor a
    ldh (rLCDC), a
    ret

; Writes a to (hl) once VRAM is accessible, then advances hl. Changes b.
vram_put:
    ld b, a
1$: ldh a, (rSTAT)
    and #STAT_BUSY
    jr nz, 1$
    ld (hl), b
    inc hl
    ret

; Fills bc bytes from hl with a (LCD off).
fill_bytes:
    ld d, a
1$: ld a, d
    ld (hl+), a
    dec bc
    ld a, b
    or c
    jr nz, 1$
    ret

; Fills c pages of 256 bytes from hl with a (LCD off); unrolled, as start-up waits for it.
fill_pages:
1$: ld b, #256 / 8
2$: ld (hl+), a
    ld (hl+), a
    ld (hl+), a
    ld (hl+), a
    ld (hl+), a
    ld (hl+), a
    ld (hl+), a
    ld (hl+), a
    dec b
    jr nz, 2$
    dec c
    jr nz, 1$
    ret

; Clears both VRAM banks (the second holds the Game Boy Color's map attributes) and OAM.
clear_vram:
    xor a
    ld hl, #VRAM
    ld c, #(VRAM_END - VRAM) >> 8
    call fill_pages
    ld a, (is_cgb)
    or a
    jr z, 1$
    call clear_vram_bank1
    xor a
    ldh (rVBK), a
1$: xor a
    ld hl, #OAM
    ld bc, #OAM_SIZE
    jp fill_bytes

; Selects VRAM bank 1 (the Game Boy Color's map attributes) and clears it; the bank stays
; selected (LCD off).
clear_vram_bank1:
    ld a, #1
    ldh (rVBK), a
    xor a
    ld hl, #VRAM
    ld c, #(VRAM_END - VRAM) >> 8
    jp fill_pages

; Loads the font: printable characters at their codes, the arrows at TILE_ARROW_*.
load_font:
    ld de, #font_glyphs
    ld hl, #VRAM + 0x20 * 16
    ld b, #GLYPHS_PRINTABLE
    call load_glyphs
    ld hl, #VRAM + TILE_ARROW_UP * 16
    ld b, #FONT_GLYPH_COUNT - GLYPHS_PRINTABLE
    jp load_glyphs

; Copies b one-bit glyphs from de to the tiles at hl in colour 3, and their inverse to the
; tiles INVERTED further on (LCD off).
load_glyphs:
1$: ld c, #8
2$: ld a, (de)
    inc de
    ld (hl+), a
    ld (hl+), a
    cpl
    push hl
    dec hl
    dec hl
    push af
    ld a, h
    add a, #(INVERTED * 16) >> 8
    ld h, a
    pop af
    ld (hl+), a
    ld (hl), a
    pop hl
    dec c
    jr nz, 2$
    dec b
    jr nz, 1$
    ret

; Game Boy Color: background palette 0 gets the background colour for colours 0 and 1 and the
; text colour for 2 and 3, from the settings the PC program wrote. Game Boy: plain shades.
set_menu_colours:
    ld a, #0xE4
    ldh (rBGP), a
    ld a, (is_cgb)
    or a
    ret z
    ld a, #0x80
    ldh (rBCPS), a
    ld hl, #SETTING_BACK
    call 1$
    ld hl, #SETTING_BACK
    call 1$
    ld hl, #SETTING_FORE
    call 1$
    ld hl, #SETTING_FORE
1$: ld a, (hl+)
    ldh (rBCPD), a
    ld a, (hl)
    ldh (rBCPD), a
    ret
