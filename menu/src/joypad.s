; Joypad: one byte with a bit per key (KEY_*), and new presses with auto-repeat on the
; direction keys so that a held key walks through a long list. Keys held since power-on are
; left out until released, so they neither press nor repeat.

REPEAT_DELAY = 18           ; frames before a held direction repeats
REPEAT_RATE  = 4            ; frames between repeats

read_joypad:
    ld a, #0x20             ; direction keys
    ldh (rP1), a
    ldh a, (rP1)
    ldh a, (rP1)
    cpl
    and #0x0F
    swap a
    ld b, a
    ld a, #0x10             ; buttons
    ldh (rP1), a
    ldh a, (rP1)
    ldh a, (rP1)
    ldh a, (rP1)
    ldh a, (rP1)
    cpl
    and #0x0F
    or b
    ld b, a
    ld a, #0x30
    ldh (rP1), a

    ; A key that was down at power-on counts only once it has been released.
    ld a, (keys_locked)
    and b
    ld (keys_locked), a
    cpl
    and b
    ld b, a                 ; b: held now

    ld a, (keys_held)
    cpl
    and b
    ld c, a                 ; c: pressed since the last frame
    ld a, b
    ld (keys_held), a

    and #KEYS_MOVE
    jr z, 2$
    ld a, c
    and #KEYS_MOVE
    jr z, 1$
    ld a, #REPEAT_DELAY
    ld (repeat_timer), a
    jr 2$
1$: ld hl, #repeat_timer
    dec (hl)
    jr nz, 2$
    ld (hl), #REPEAT_RATE
    ld a, b
    and #KEYS_MOVE
    or c
    ld c, a
2$: ld a, c
    ld (keys_new), a
    ret
