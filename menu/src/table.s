; The game table the PC program writes: a count at GAME_COUNT, then 47-byte entries.

; hl = address of entry a (GAME_TABLE + 47 * a). Changes bc, de.
entry_address:
    ld l, a
    ld h, #0
    ld d, h
    ld e, l
    add hl, hl
    add hl, hl
    add hl, hl
    add hl, hl
    ld b, h
    ld c, l
    add hl, hl
    add hl, bc
    ld a, l
    sub e
    ld l, a
    ld a, h
    sbc d
    ld h, a
    ld bc, #GAME_TABLE
    add hl, bc
    ret

; z when every entry the count byte names was written by the PC program; nz at the first that
; was not. A failed or interrupted flash leaves erased bytes (0xFF), and a count byte past the
; written entries finds the zeros of this file: the PC program never writes start unit 0 (the
; menu's own) nor a title of 0xFF bytes.
check_table:
    ld a, (game_count)
    or a
    ret z
    ld c, a
    ld hl, #GAME_TABLE
1$: push hl
    ld de, #ENTRY_START_UNIT
    add hl, de
    ld a, (hl)
    pop hl
    or a
    jr z, 4$
    push hl
    ld b, #TITLE_LENGTH
2$: ld a, (hl+)
    cp #0xFF
    jr nz, 3$
    dec b
    jr nz, 2$
    pop hl
    jr 4$
3$: pop hl
    ld de, #ENTRY_SIZE
    add hl, de
    dec c
    jr nz, 1$
    xor a
    ret
4$: or #1
    ret
