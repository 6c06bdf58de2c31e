; Starting a game: colours first (Game Boy Color), then the Doctor GB start sequence, which
; runs from work RAM because the cartridge's ROM changes under it.

PALETTE_0_AUTO = 0x80       ; palette specification with auto-increment, palette 0
PALETTE_1      = 0x08

launch_game:
    ld a, (cursor)
    call entry_address
    ld a, l
    ld (launch_entry), a
    ld a, h
    ld (launch_entry + 1), a
    ld de, #ENTRY_SRAM_FLAG
    add hl, de
    ld de, #launch_flag
    ld c, #4
1$: ld a, (hl+)
    ld (de), a
    inc de
    dec c
    jr nz, 1$

    call lcd_off
    xor a
    ldh (rSCX), a
    ldh (rSCY), a
    ld a, #0xFC             ; the boot ROM's background shades
    ldh (rBGP), a
    ld a, (is_cgb)
    or a
    call nz, prepare_colours

    ld hl, #launch_code
    ld de, #launch_ram
    ld c, #launch_code_end - launch_code
2$: ld a, (hl+)
    ld (de), a
    inc de
    dec c
    jr nz, 2$
    jp launch_ram

; A colour game finds white palettes and a zero attribute map and sets its own. A game without
; the colour flag gets the entry's palettes (or grey): background into BG palette 0, window
; into BG palette 1 with the window map's attributes pointing at it, sprites into OBJ
; palettes 0 and 1.
prepare_colours:
    call clear_vram_bank1
    call white_palettes
    ld hl, #launch_entry
    ld a, (hl+)
    ld h, (hl)
    ld l, a
    ld de, #ENTRY_COLOUR
    add hl, de
    bit 7, (hl)
    jr nz, 1$

    ld a, #1
    ld hl, #WINDOW_MAP
    ld c, #(VRAM_END - WINDOW_MAP) >> 8
    call fill_pages
    ld a, #ENTRY_BG_PALETTE
    call palette_source
    ld a, #PALETTE_0_AUTO
    ld c, #rBCPS
    call load_palette
    ld a, #ENTRY_WIN_PALETTE
    call palette_source
    ld a, #PALETTE_0_AUTO | PALETTE_1
    ld c, #rBCPS
    call load_palette
    ld a, #ENTRY_OBJ_PALETTE
    call palette_source
    ld a, #PALETTE_0_AUTO
    ld c, #rOCPS
    call load_palette
    ld a, #ENTRY_OBJ_PALETTE
    call palette_source
    ld a, #PALETTE_0_AUTO | PALETTE_1
    ld c, #rOCPS
    call load_palette
1$: xor a
    ldh (rVBK), a
    ret

; hl = the palette at offset a of the entry being started, or the grey one.
palette_source:
    ld e, a
    ld d, #0
    ld hl, #grey_palette
    ld a, (grey_start)
    or a
    ret nz
    ld hl, #launch_entry
    ld a, (hl+)
    ld h, (hl)
    ld l, a
    add hl, de
    ret

; Writes the 8 bytes at hl into the palette a selects through the register pair at c.
load_palette:
    ldh (c), a
    inc c
    ld b, #8
1$: ld a, (hl+)
    ldh (c), a
    dec b
    jr nz, 1$
    ret

white_palettes:
    ld c, #rBCPS
    call 1$
    ld c, #rOCPS
1$: ld a, #PALETTE_0_AUTO
    ldh (c), a
    inc c
    ld b, #32
2$: ld a, #0xFF
    ldh (c), a
    ld a, #0x7F
    ldh (c), a
    dec b
    jr nz, 2$
    ret

; Copied to launch_ram and run there, so only relative jumps.
launch_code:
    di
    xor a
    ldh (rIE), a
    ld a, #MAPPER_RAM_ON
    ld (MAPPER_ENABLE), a
    ld a, #MAPPER_CONFIG
    ld (MAPPER_ENABLE), a
    ld a, #MAPPER_MASK
    ld (MAPPER_INDEX), a
    ld a, (launch_mask)
    ld (MAPPER_DATA), a
    ld a, #MAPPER_SRAM
    ld (MAPPER_INDEX), a
    ld a, (launch_sram)
    ld (MAPPER_DATA), a
    ld a, #MAPPER_BASE
    ld (MAPPER_INDEX), a
    ld a, (launch_unit)
    ld (MAPPER_DATA), a
    ld a, #MAPPER_CONTROL
    ld (MAPPER_INDEX), a
    ld a, #MAPPER_CONFIG
    ld (MAPPER_DATA), a
    xor a
    ld (MAPPER_RAM_BANK), a
    ld a, #MAPPER_CONTROL
    ld (MAPPER_INDEX), a
    ld a, (launch_flag)
    ld (MAPPER_DATA), a
    ld a, #MAPPER_RAM_ON
    ld (MAPPER_ENABLE), a
    ; VRAM bank 0 only: on a Game Boy Color bank 1 keeps the attributes set above.
    ld hl, #VRAM
1$: ldh a, (rSTAT)
    and #STAT_BUSY
    jr nz, 1$
    ld (hl+), a
    ld a, h
    cp #VRAM_END >> 8
    jr nz, 1$
    ld a, #LCDC_MENU
    ldh (rLCDC), a
    ; Hand the game the interrupt requests and the registers the boot ROM gave the menu: the
    ; joypad request of the key that chose it must not reach a game that enables interrupts.
    ld a, #IF_AT_BOOT
    ldh (rIF), a
    ld sp, #boot_regs
    pop af
    pop bc
    pop de
    pop hl
    ld sp, #0xFFFE
    jp 0x0100
launch_code_end:
