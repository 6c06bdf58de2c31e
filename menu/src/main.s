; Start-up and the main loop.

start:
    di
    ; Keep the boot ROM's registers: a game learns from A (and B) which console it runs on.
    ld sp, #boot_regs + 8
    push hl
    push de
    push bc
    push af
    ld sp, #stack_top

    ld a, (boot_a)
    cp #BOOT_A_CGB
    ld a, #0
    jr nz, 1$
    inc a
1$: ld (is_cgb), a

    ld a, (SETTING_ADVANCED)
    or a
    jr z, 2$
    ld a, #1
2$: ld (advanced), a

    ld a, (GAME_COUNT)
    ld (game_count), a
    xor a
    ld (cursor), a
    ld (view_top), a
    ld (keys_held), a
    ld (keys_new), a
    ld (text_mask), a
    ld (grey_start), a
    ld (screen), a
    ; A key held at power-on (a player's thumb still on A or START) must not choose a game.
    ld a, #0xFF
    ld (keys_locked), a

    call lcd_off
    call clear_vram
    call load_font
    call set_menu_colours
    xor a
    ldh (rSCX), a
    ldh (rSCY), a
    call draw_frame
    call check_table
    jr z, 3$
    ld a, #SCREEN_DAMAGED
    ld (screen), a
    call draw_damaged
    jr 4$
3$: call draw_list
4$: ld a, #LCDC_MENU
    ldh (rLCDC), a

main_loop:
    call wait_vblank
    call read_joypad
    ld a, (screen)
    cp #SCREEN_INFO
    jr z, 1$
    cp #SCREEN_DAMAGED
    jr z, main_loop         ; nothing on it can be started
    call list_input
    jr main_loop
1$: call info_input
    jr main_loop
