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
