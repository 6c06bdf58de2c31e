; The list screen: a header bar, LIST_LINES titles with the selected one inverted, arrows when
; more games lie above or below, a line of key hints and a footer bar with the game number.

ROW_HEADER  = 0
LIST_TOP    = 2
LIST_LINES  = 14
ROW_HINTS   = 16
ROW_FOOTER  = 17
ROW_NO_GAMES = LIST_TOP + 6
ROW_DAMAGED = LIST_TOP + 6

draw_frame:
    ld hl, #line_buffer
    ld de, #text_header
    call line_text
    call line_finish
    ld a, #ROW_HEADER
    jp line_show_inverted

; The screen of a damaged table, between the header and an empty footer bar; no game on it.
draw_damaged:
    ld hl, #line_buffer
    ld de, #text_damaged
    call line_text
    call line_finish
    ld a, #ROW_DAMAGED
    call line_show
    ld hl, #line_buffer
    ld de, #text_flash_again
    call line_text
    call line_finish
    ld a, #ROW_DAMAGED + 1
    call line_show
    ld hl, #line_buffer
    call line_finish
    ld a, #ROW_FOOTER
    jp line_show_inverted

draw_list:
    ld c, #0
1$: push bc
    ld a, c
    call draw_list_line
    pop bc
    inc c
    ld a, c
    cp #LIST_LINES
    jr nz, 1$

    ld hl, #line_buffer
    ld a, (game_count)
    or a
    jr nz, 2$
    ld de, #text_no_games
    call line_text
    call line_finish
    ld a, #ROW_NO_GAMES
    call line_show
    ld hl, #line_buffer
    jr 4$
2$: ld de, #text_hint_start
    ld a, (advanced)
    or a
    jr z, 3$
    ld de, #text_hint_advanced
3$: call line_text
4$: call line_finish
    ld a, #ROW_HINTS
    call line_show
    jp draw_footer

; Draws list line a: the game view_top + a, or blanks past the last game.
draw_list_line:
    ld c, a
    ld a, (view_top)
    add a, c
    ld b, a
    xor a
    ld (text_mask), a
    ld a, b
    ld hl, #game_count
    cp (hl)
    ld hl, #line_buffer
    jr nc, 2$
    ld a, (cursor)
    cp b
    jr nz, 1$
    ld a, #INVERTED
    ld (text_mask), a
1$: ld (hl), #' '
    inc hl
    push bc
    push hl
    ld a, b
    call entry_address
    ld d, h
    ld e, l
    pop hl
    call line_title
    pop bc
2$: call line_finish

    ld a, c
    or a
    jr nz, 3$
    ld a, (view_top)
    or a
    jr z, 4$
    ld a, #TILE_ARROW_UP
    ld (line_end - 1), a
    jr 4$
3$: cp #LIST_LINES - 1
    jr nz, 4$
    ld a, (view_top)
    add a, #LIST_LINES
    ld hl, #game_count
    cp (hl)
    jr nc, 4$
    ld a, #TILE_ARROW_DOWN
    ld (line_end - 1), a
4$: ld a, c
    add a, #LIST_TOP
    call line_show
    xor a
    ld (text_mask), a
    ret

; Footer bar: "GAME k OF n", or "NO GAMES" for an empty table.
draw_footer:
    ld hl, #line_buffer
    ld a, (game_count)
    or a
    jr nz, 1$
    ld de, #text_no_games
    call line_text
    jr 2$
1$: ld de, #text_game
    call line_text
    ld a, (cursor)
    inc a
    ld e, a
    ld d, #0
    call line_number
    ld de, #text_of
    call line_text
    ld a, (game_count)
    ld e, a
    ld d, #0
    call line_number
2$: call line_finish
    ld a, #ROW_FOOTER
    jp line_show_inverted

list_input:
    ld a, (game_count)
    or a
    ret z
    ld a, (keys_new)
    ld b, a
    bit KEY_DOWN, b
    jp nz, cursor_down
    bit KEY_UP, b
    jp nz, cursor_up
    bit KEY_RIGHT, b
    jp nz, page_down
    bit KEY_LEFT, b
    jp nz, page_up
    ld a, b
    and #(1 << KEY_A) | (1 << KEY_START)
    jr z, 1$
    xor a
    ld (grey_start), a
    jp launch_game
1$: bit KEY_SELECT, b
    ret z
    ld a, (advanced)
    or a
    ret z
    jp open_info

; Down from the last game goes round to the first, up from the first to the last.
cursor_down:
    ld a, (game_count)
    ld c, a
    ld a, (cursor)
    inc a
    cp c
    jr c, 1$
    xor a
1$: ld (cursor), a
    jr cursor_moved

cursor_up:
    ld a, (cursor)
    or a
    jr nz, 1$
    ld a, (game_count)
1$: dec a
    ld (cursor), a
    jr cursor_moved

; Paging moves cursor and view by a screen and stops at the ends.
page_down:
    ld a, (game_count)
    dec a
    ld c, a
    ld a, (cursor)
    add a, #LIST_LINES
    jr c, 1$
    cp c
    jr c, 2$
1$: ld a, c
2$: ld (cursor), a
    ld a, (game_count)
    sub #LIST_LINES
    jr nc, 3$
    xor a
3$: ld c, a
    ld a, (view_top)
    add a, #LIST_LINES
    jr c, 4$
    cp c
    jr c, 5$
4$: ld a, c
5$: ld (view_top), a
    jr cursor_moved

page_up:
    ld a, (cursor)
    sub #LIST_LINES
    jr nc, 1$
    xor a
1$: ld (cursor), a
    ld a, (view_top)
    sub #LIST_LINES
    jr nc, 2$
    xor a
2$: ld (view_top), a
    ; fall through

; Scrolls just enough to keep the cursor on screen, then redraws the list.
cursor_moved:
    ld a, (view_top)
    ld b, a
    ld a, (cursor)
    ld c, a
    cp b
    jr nc, 1$
    ld (view_top), a
    jr 2$
1$: sub b
    cp #LIST_LINES
    jr c, 2$
    ld a, c
    sub #LIST_LINES - 1
    ld (view_top), a
2$: jp draw_list
