; Screen lines are composed in line_buffer (hl = write position) and then shown on a row.

; Appends the zero-terminated text at de.
line_text:
    ld a, (de)
    or a
    ret z
    ld (hl+), a
    inc de
    jr line_text

; Appends a game title: TITLE_LENGTH characters at most, ending early at a 0x00. Changes c.
line_title:
    ld c, #TITLE_LENGTH
1$: ld a, (de)
    or a
    ret z
    inc de
    call title_character
    ld (hl+), a
    dec c
    jr nz, 1$
    ret

; a = what the font shows for title byte a. The PC program writes titles in Latin-1: an accented
; letter appears as its base letter and a sign as its nearest look-alike; only control codes,
; which have no readable form, appear as '?'. Keeps bc, de and hl.
title_character:
    cp #0x20
    jr c, 1$
    cp #0x7F
    ret c
    sub #LATIN1_FIRST
    jr c, 1$
    push hl
    push de
    ld e, a
    ld d, #0
    ld hl, #latin1_characters
    add hl, de
    ld a, (hl)
    pop de
    pop hl
    ret
1$: ld a, #'?'
    ret

; Appends de in decimal, without leading zeros. Changes bc, de.
line_number:
    xor a
    ld (number_started), a
    ld bc, #10000
    call number_digit
    ld bc, #1000
    call number_digit
    ld bc, #100
    call number_digit
    ld bc, #10
    call number_digit
    ld a, e
    add a, #'0'
    ld (hl+), a
    ret

; One decimal digit of de for the power of ten in bc; de keeps the remainder.
number_digit:
    ld a, #'0'
1$: push af
    ld a, e
    sub c
    ld e, a
    ld a, d
    sbc b
    ld d, a
    jr c, 2$
    pop af
    inc a
    jr 1$
2$: ld a, e
    add c
    ld e, a
    ld a, d
    adc b
    ld d, a
    pop af
    cp #'0'
    jr nz, 3$
    ld a, (number_started)
    or a
    ret z
    ld a, #'0'
3$: ld (hl+), a
    ld a, #1
    ld (number_started), a
    ret

; Fills the rest of the line with blanks.
line_finish:
    ld a, l
    cp #line_end & 0xFF
    ret nc
    ld (hl), #' '
    inc hl
    jr line_finish

; Shows the composed line (padded by line_finish) on screen row a, in normal or inverted
; glyphs as text_mask says.
line_show:
    ld l, a
    ld h, #0
    add hl, hl
    add hl, hl
    add hl, hl
    add hl, hl
    add hl, hl
    ld de, #BG_MAP
    add hl, de
    ld de, #line_buffer
    ld c, #SCREEN_WIDTH
1$: ld a, (text_mask)
    ld b, a
    ld a, (de)
    or b
    inc de
    call vram_put
    dec c
    jr nz, 1$
    ret

; Shows the line on row a inverted, as the header and footer bars are.
line_show_inverted:
    push af
    ld a, #INVERTED
    ld (text_mask), a
    pop af
    call line_show
    xor a
    ld (text_mask), a
    ret

; Blanks c screen rows from row a on.
blank_rows:
    ld hl, #line_buffer
    push af
    call line_finish
    pop af
1$: push af
    push bc
    call line_show
    pop bc
    pop af
    inc a
    dec c
    jr nz, 1$
    ret
