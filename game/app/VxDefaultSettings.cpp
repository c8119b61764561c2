/*
 * Fills a Settings object with the default text for the keys that the engine and the game look up.
 * Four blocks run in a fixed order, and a key set in more than one block ends with the value of
 * the last. That happens to three keys: screenW, screenH and sound_volume. Every value is passed
 * as text, numbers and switches included, so a mistyped value or key name shows up only when
 * something reads it. To change a default, look for the key in the later blocks first.
 */
#include "VxDefaultSettings.h"

#include "Settings.h"

#include <string>

namespace {

// Shipped data files live under the share folder.
const char* const kShareFolder = "assets";

// Adds the slash itself, so the argument starts without one: "fonts/simhei.ttf" becomes
// "assets/fonts/simhei.ttf". The result is a relative path.
std::string dataPath(const std::string& relative)
{
    return std::string(kShareFolder) + "/" + relative;
}

// Has to run before the other blocks. A value changed here has no effect if a later block sets the
// same key.
void setEngineDefaults(Settings* s)
{
    // Screen and sound values of the engine's desktop defaults; the platform block
    // below replaces them.
    s->setDefault("screenW", "800");
    s->setDefault("screenH", "600");
    // Replaced by setChangedEngineDefaults, whereas the two screen sizes above hold until
    // setPlatformDefaults.
    s->setDefault("sound_volume", "0.8");

    // Keys of the in-process server, menus and launcher stay so that engine code finds them.
    s->setDefault("name", "");
    // The port a client connects to; it equals "port" further down, where the server listens.
    // Change both together, or a client and a server on defaults no longer meet.
    s->setDefault("remote_port", "30000");
    // Changing the movement keys here does not rebind VxAppGame::onKey, which tests fixed key
    // codes for W, S, A, D, space and shift.
    s->setDefault("keymap_forward", "KEY_KEY_W");
    s->setDefault("keymap_backward", "KEY_KEY_S");
    s->setDefault("keymap_left", "KEY_KEY_A");
    s->setDefault("keymap_right", "KEY_KEY_D");
    s->setDefault("keymap_jump", "KEY_SPACE");
    s->setDefault("keymap_sneak", "KEY_LSHIFT");
    s->setDefault("keymap_drop", "KEY_KEY_Q");
    s->setDefault("keymap_inventory", "KEY_KEY_I");
    s->setDefault("keymap_special1", "KEY_KEY_E");
    s->setDefault("keymap_chat", "KEY_KEY_T");
    s->setDefault("keymap_cmd", "/");
    s->setDefault("keymap_console", "KEY_F10");
    s->setDefault("keymap_rangeselect", "KEY_KEY_R");
    s->setDefault("keymap_freemove", "KEY_KEY_K");
    s->setDefault("keymap_fastmove", "KEY_KEY_J");
    s->setDefault("keymap_noclip", "KEY_KEY_H");
    s->setDefault("keymap_cinematic", "KEY_F8");
    s->setDefault("keymap_screenshot", "KEY_F12");
    s->setDefault("keymap_toggle_hud", "KEY_F1");
    s->setDefault("keymap_toggle_chat", "KEY_F2");
    s->setDefault("keymap_toggle_force_fog_off", "KEY_F3");
    s->setDefault("keymap_toggle_debug", "KEY_F5");
    s->setDefault("keymap_toggle_profiler", "KEY_F6");
    // The view mode itself is not kept in this table: updateCameraControl stores it in UserDefault
    // under "gameset_camera_mode".
    s->setDefault("keymap_camera_mode", "KEY_F7");
    // Given as bare characters, like keymap_cmd above, and not as KEY_ names.
    s->setDefault("keymap_increase_viewing_range_min", "+");
    s->setDefault("keymap_decrease_viewing_range_min", "-");
    s->setDefault("enable_build_where_you_stand", "false");
    s->setDefault("3d_mode", "none");
    s->setDefault("3d_paralax_strength", "0.025");
    s->setDefault("aux1_descends", "false");
    s->setDefault("doubletap_jump", "false");
    s->setDefault("always_fly_fast", "true");
    s->setDefault("directional_colored_fog", "true");
    s->setDefault("tooltip_show_delay", "400");
    s->setDefault("keymap_print_debug_stacks", "KEY_KEY_P");
    s->setDefault("keymap_quicktune_prev", "KEY_HOME");
    s->setDefault("keymap_quicktune_next", "KEY_END");
    // KEY_NEXT and KEY_PRIOR are Irrlicht's names for Page Down and Page Up.
    s->setDefault("keymap_quicktune_dec", "KEY_NEXT");
    s->setDefault("keymap_quicktune_inc", "KEY_PRIOR");
    s->setDefault("pause_fps_max", "20");
    s->setDefault("fullscreen_bpp", "24");
    s->setDefault("fsaa", "0");
    s->setDefault("vsync", "false");
    s->setDefault("address", "");
    s->setDefault("random_input", "false");
    s->setDefault("enable_fog", "true");
    // The field of view in degrees.
    s->setDefault("fov", "72");
    s->setDefault("view_bobbing", "true");
    s->setDefault("new_style_water", "false");
    s->setDefault("connected_glass", "false");
    s->setDefault("smooth_lighting", "true");
    s->setDefault("display_gamma", "1.8");
    s->setDefault("texture_path", "");
    s->setDefault("shader_path", "");
    s->setDefault("free_move", "false");
    s->setDefault("noclip", "false");
    s->setDefault("continuous_forward", "false");
    s->setDefault("cinematic_camera_smoothing", "0.7");
    s->setDefault("invert_mouse", "false");
    s->setDefault("enable_clouds", "true");
    s->setDefault("screenshot_path", ".");
    s->setDefault("view_bobbing_amount", "1.0");
    s->setDefault("fall_bobbing_amount", "0.0");
    s->setDefault("enable_3d_clouds", "true");
    s->setDefault("cloud_height", "120");
    s->setDefault("menu_clouds", "true");
    s->setDefault("opaque_water", "false");
    // Colours are text in the form (r,g,b). The alpha is a key of its own, here 200 out of 255.
    s->setDefault("console_color", "(0,0,0)");
    s->setDefault("console_alpha", "200");
    s->setDefault("selectionbox_color", "(0,0,0)");
    s->setDefault("crosshair_color", "(255,255,255)");
    s->setDefault("crosshair_alpha", "255");
    s->setDefault("gui_scaling", "1.0");
    s->setDefault("mouse_sensitivity", "0.2");
    s->setDefault("enable_sound", "true");
    s->setDefault("desynchronize_mapblock_texture_animation", "true");
    s->setDefault("selectionbox_width", "2");
    s->setDefault("hud_hotbar_max_width", "1.0");
    s->setDefault("mip_map", "false");
    s->setDefault("anisotropic_filter", "false");
    s->setDefault("bilinear_filter", "false");
    s->setDefault("trilinear_filter", "false");
    s->setDefault("texture_clean_transparent", "false");
    s->setDefault("texture_min_size", "64");
    // The bump, parallax and waving effects down to enable_waving_plants are drawn by the engine's
    // shaders. Since setChangedEngineDefaults sets enable_shaders to false, turning one of them on
    // here is not enough by itself.
    s->setDefault("enable_bumpmapping", "false");
    s->setDefault("enable_parallax_occlusion", "false");
    s->setDefault("generate_normalmaps", "false");
    s->setDefault("normalmaps_strength", "0.6");
    s->setDefault("normalmaps_smooth", "1");
    s->setDefault("enable_waving_water", "false");
    s->setDefault("water_wave_height", "1.0");
    s->setDefault("water_wave_length", "20.0");
    s->setDefault("water_wave_speed", "5.0");
    s->setDefault("enable_waving_leaves", "false");
    s->setDefault("enable_waving_plants", "false");
    s->setDefault("ambient_occlusion_gamma", "2.2");
    s->setDefault("repeat_rightclick_time", "0.25");
    s->setDefault("enable_particles", "true");
    s->setDefault("enable_remote_media_server", "true");
    s->setDefault("serverlist_file", "favoriteservers.txt");
    s->setDefault("server_announce", "false");
    s->setDefault("server_url", "");
    s->setDefault("server_address", "");
    s->setDefault("server_name", "");
    s->setDefault("server_description", "");
    s->setDefault("freetype", "true");
    s->setDefault("font_shadow", "1");
    s->setDefault("font_shadow_alpha", "128");
    // The font files must be shipped at these places under the share folder. The main font's path
    // and the sizes of all three fonts are set in setChangedEngineDefaults, so a change of font
    // touches both blocks.
    s->setDefault("mono_font_path", dataPath("fonts/liberationmono.ttf"));
    s->setDefault("fallback_font_path", dataPath("fonts/DroidSansFallbackFull.ttf"));
    s->setDefault("fallback_font_shadow", "1");
    s->setDefault("fallback_font_shadow_alpha", "128");
    s->setDefault("workaround_window_size", "5");
    s->setDefault("max_packets_per_iteration", "1024");
    s->setDefault("port", "30000");
    s->setDefault("bind_address", "");
    s->setDefault("default_game", "default");
    s->setDefault("motd", "");
    s->setDefault("strict_protocol_version_checking", "false");
    s->setDefault("creative_mode", "false");
    s->setDefault("enable_damage", "true");
    s->setDefault("fixed_map_seed", "");
    s->setDefault("give_initial_stuff", "false");
    s->setDefault("default_password", "");
    // One text holding a comma-separated list: a new player gets the two privileges interact and
    // shout.
    s->setDefault("default_privs", "interact, shout");
    s->setDefault("player_transfer_distance", "0");
    s->setDefault("enable_pvp", "true");
    s->setDefault("disallow_empty_password", "false");
    s->setDefault("disable_anticheat", "false");
    s->setDefault("enable_rollback_recording", "false");
    s->setDefault("deprecated_lua_api_handling", "log");
    s->setDefault("profiler_print_interval", "0");
    s->setDefault("enable_mapgen_debug_info", "false");
    s->setDefault("active_object_send_range_blocks", "3");
    // Counted in map blocks, not nodes. With the engine's blocks of 16 nodes a side, 2 blocks
    // reach 32 nodes and the 3 above reach 48.
    s->setDefault("active_block_range", "2");
    s->setDefault("max_clearobjects_extra_loaded_blocks", "4096");
    s->setDefault("time_send_interval", "5");
    // Game time runs this many times faster than real time: a day of 1440 minutes passes in 1440 /
    // 72 = 20 minutes.
    s->setDefault("time_speed", "72");
    s->setDefault("year_days", "30");
    s->setDefault("server_unload_unused_data_timeout", "29");
    s->setDefault("max_objects_per_block", "49");
    // In seconds, and with a fraction, so it has to be read as a float; an integer read would lose
    // the 0.3.
    s->setDefault("server_map_save_interval", "5.3");
    s->setDefault("sqlite_synchronous", "2");
    s->setDefault("full_block_send_enable_min_time_from_building", "2.0");
    // Seconds per server step, so 0.1 asks for ten steps a second.
    s->setDefault("dedicated_server_step", "0.1");
    s->setDefault("ignore_world_load_errors", "false");
    s->setDefault("remote_media", "");
    s->setDefault("debug_log_level", "2");
    // The limit over the whole queue. The two narrower ones, diskonly and generate, are in
    // setChangedEngineDefaults at 8 each; weigh all three together when changing one.
    s->setDefault("emergequeue_limit_total", "256");
    s->setDefault("num_emerge_threads", "1");
    s->setDefault("movement_acceleration_default", "3");
    s->setDefault("movement_acceleration_air", "2");
    s->setDefault("movement_acceleration_fast", "10");
    // Speeds are in nodes per second, so the values can be compared directly: crouching at 1.35 is
    // about a third of walking, and fast movement at 20 is five times walking.
    s->setDefault("movement_speed_walk", "4");
    s->setDefault("movement_speed_crouch", "1.35");
    s->setDefault("movement_speed_fast", "20");
    s->setDefault("movement_speed_climb", "2");
    s->setDefault("movement_speed_jump", "6.5");
    s->setDefault("movement_liquid_fluidity", "1");
    s->setDefault("movement_liquid_fluidity_smooth", "0.5");
    s->setDefault("movement_liquid_sink", "10");
    s->setDefault("movement_gravity", "9.81");
    s->setDefault("liquid_loop_max", "100000");
    s->setDefault("liquid_queue_purge_time", "0");
    s->setDefault("liquid_update", "1.0");
    s->setDefault("mg_name", "v6");
    s->setDefault("water_level", "1");
    // The side of a generated chunk in map blocks: 5 blocks of 16 nodes make 80 nodes, and a chunk
    // holds 5 x 5 x 5 = 125 blocks. The cost of generating one therefore grows with the cube of
    // this number.
    s->setDefault("chunksize", "5");
    s->setDefault("mg_flags", "trees, caves");
    s->setDefault("enable_floating_dungeons", "true");
    s->setDefault("enable_ipv6", "true");
    s->setDefault("ipv6_server", "false");
    s->setDefault("main_menu_path", "");
    s->setDefault("main_menu_mod_mgr", "1");
    s->setDefault("main_menu_game_mgr", "0");
    // Menu-only keys: the client never opens the engine's menus or its mod store.
    s->setDefault("modstore_download_url", "");
    s->setDefault("modstore_listmods_url", "");
    s->setDefault("modstore_details_url", "");
    s->setDefault("high_precision_fpu", "true");
    s->setDefault("screen_dpi", "72");
}

// Engine keys whose values the game changes.
void setChangedEngineDefaults(Settings* s)
{
    // The cap on the frame rate, about 33 ms per frame. wanted_fps below is the rate the engine
    // aims for; set above this cap, it could not be reached.
    s->setDefault("fps_max", "30");
    s->setDefault("wanted_fps", "30");
    s->setDefault("cinematic", "true");
    s->setDefault("camera_smoothing", "1");
    s->setDefault("fast_move", "true");
    s->setDefault("sound_volume", "1.0f");
    s->setDefault("enable_shaders", "false");
    s->setDefault("enable_local_map_saving", "true");
    s->setDefault("enable_mesh_cache", "true");
    s->setDefault("client_unload_unused_data_timeout", "60");
    // The curl timeouts are in milliseconds: 10 seconds for a request and 60 seconds for a file
    // download.
    s->setDefault("curl_timeout", "10000");
    s->setDefault("curl_file_download_timeout", "60000");
    s->setDefault("curl_parallel_limit", "8");
    s->setDefault("font_path", dataPath("fonts/simhei.ttf"));
    s->setDefault("font_size", "15");
    s->setDefault("mono_font_size", "15");
    s->setDefault("fallback_font_size", "15");
    s->setDefault("max_users", "1500");
    // Works together with the server total of 40 below: at 3 blocks each, 13 clients take 39, so
    // with more clients sending at once the total becomes the tighter limit.
    s->setDefault("max_simultaneous_block_sends_per_client", "3");
    s->setDefault("emergequeue_limit_diskonly", "8");
    s->setDefault("emergequeue_limit_generate", "8");
    s->setDefault("inventory_image_hack", "false");
    s->setDefault("preload_item_visuals", "false");
    s->setDefault("keymap_toggle_update_camera", "none");
    s->setDefault("show_debug", "false");
    s->setDefault("parallax_occlusion_scale", "0.06");
    s->setDefault("parallax_occlusion_bias", "0.03");
    // In map blocks: 9 x 16 = 144 nodes, just above the viewing range maximum of 140 in
    // setPlatformDefaults. Lowering this alone would leave the far part of the view without
    // blocks. Generation, at 7 blocks, reaches 112 nodes.
    s->setDefault("max_block_send_distance", "9");
    s->setDefault("max_block_generate_distance", "7");
    s->setDefault("max_simultaneous_block_sends_server_total", "40");
    s->setDefault("new_style_leaves", "true");
    s->setDefault("language", "zh");
    s->setDefault("enable_node_highlighting", "false");
}

// The game's own keys.
void setGameDefaults(Settings* s)
{
    s->setDefault("keymap_expansion", "KEY_KEY_Z");
    s->setDefault("keymap_expansion2", "KEY_KEY_Y");
    s->setDefault("keymap_function", "KEY_KEY_U");
    s->setDefault("keymap_function2", "KEY_KEY_G");
    s->setDefault("keymap_backmyworld", "KEY_KEY_H");
    s->setDefault("keymap_shop", "KEY_KEY_K");
    s->setDefault("keymap_auction", "KEY_KEY_L");
    s->setDefault("keymap_mall", "KEY_KEY_M");
    s->setDefault("keymap_activities", "KEY_KEY_N");
    s->setDefault("keymap_visitfriend", "KEY_KEY_F");
    s->setDefault("keymap_email", "KEY_KEY_9");
    s->setDefault("keymap_role", "KEY_KEY_0");
    s->setDefault("keymap_synthesis", "KEY_KEY_9");
    s->setDefault("keymap_attack", "KEY_KEY_9");
    s->setDefault("keymap_setbtn", "KEY_KEY_9");
    s->setDefault("sale_item_number", "1");
    s->setDefault("sale_max_item_number", "1");
    s->setDefault("qh_name", "");
    s->setDefault("webview_sys_notice", "false");
    s->setDefault("webview_sys_notice_url", "");
    // Deployment addresses: the hosts are per deployment, the paths are fixed.
    s->setDefault("voxelheim_url", "https://account.voxelheim.example/");
    s->setDefault("serverlist_url", "https://serverlist.voxelheim.example/serverlist/");
    s->setDefault("baidu_forum_url", "https://tieba.baidu.com/f?kw=voxelheim");
    s->setDefault("official_url", "https://www.voxelheim.example/");
    s->setDefault("local_serverlist_file", "serverlist.json");
    s->setDefault("serverlist_id", "");
    s->setDefault("selected_item_name", "");
    s->setDefault("selected_item_num", "");
    s->setDefault("account_login_state", "false");
    s->setDefault("game_language", "");
    s->setDefault("free_login", "true");
    s->setDefault("current_bg_sound", "");
    // A key separate from sound_volume; changing the default of one leaves the other as it is.
    s->setDefault("bg_sound_volume", "1.0f");
}

// The platform block comes last so that it wins over earlier values of its keys.
void setPlatformDefaults(Settings* s)
{
    // Replaces the desktop 800 x 600. Code that reads the size before a real one is stored gets 0,
    // so it must not divide by it.
    s->setDefault("screenW", "0");
    s->setDefault("screenH", "0");
    s->setDefault("fullscreen", "true");
    // Names Irrlicht's OpenGL ES 2 driver, so the engine library must be built with it.
    s->setDefault("video_driver", "ogles2");
    s->setDefault("touchtarget", "true");
    // Does not affect when a drag turns the view: onTouchesMoved tests its own kDragThreshold of 2
    // points.
    s->setDefault("touchscreen_threshold", "20");
    // An absolute path on Android's shared storage. The closing slash is part of the value, unlike
    // kShareFolder, which has none and gets it from dataPath.
    s->setDefault("TMPFolder", "/sdcard/Voxelheim/tmp/");
    s->setDefault("viewing_range_nodes_max", "140");
    s->setDefault("viewing_range_nodes_min", "20");
    s->setDefault("hud_scaling", "0.7");
    // With false, a curl transfer would accept a server whose certificate does not check out.
    s->setDefault("curl_verify_cert", "true");
}

}  // namespace

void set_default_settings(Settings* settings)
{
    // A null object is ignored without a sign to the caller; no default is set then.
    if (settings == nullptr)
        return;
    // Keep this order. Were the platform block first, the engine block would put screenW back from
    // "0" to "800"; were the changed block first, sound_volume would fall back to "0.8".
    setEngineDefaults(settings);
    setChangedEngineDefaults(settings);
    setGameDefaults(settings);
    setPlatformDefaults(settings);
}
