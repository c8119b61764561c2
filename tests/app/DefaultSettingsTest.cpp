/*
 * Checks the defaults that set_default_settings puts into a Settings object, with no game running.
 * A fixture fills a fresh object before each of its tests, which then read values back as text or
 * through the typed getters. Some tests compare exact values, one looks only at the shape of the
 * addresses, and one asks whether a long list of keys exists at all. The last test builds its own
 * object, because there a value has to be set before the defaults arrive.
 */
#include "app/VxDefaultSettings.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// GoogleTest constructs a new fixture object for each test, so a key changed in one test cannot
// leak into the next. The defaults are already loaded when a test body starts.
struct DefaultSettingsTest : ::testing::Test
{
    Settings s;
    void SetUp() override { set_default_settings(&s); }
};

// Settings hold text and the typed getters convert on reading. The volume stays stored as "1.0f",
// suffix included, while getFloat yields 1.0 from the same text. Both views are checked, so
// neither tidying the stored text nor making the float reader stricter goes unnoticed.
TEST_F(DefaultSettingsTest, LaterDefaultsWinAndSuffixedFloatsRead)
{
    EXPECT_EQ(s.get("screenW"), "0");
    EXPECT_EQ(s.get("screenH"), "0");
    EXPECT_EQ(s.getS32("screenW"), 0);
    EXPECT_EQ(s.get("sound_volume"), "1.0f");
    EXPECT_EQ(s.get("bg_sound_volume"), "1.0f");
    EXPECT_FLOAT_EQ(s.getFloat("sound_volume"), 1.0f);
    EXPECT_FLOAT_EQ(s.getFloat("bg_sound_volume"), 1.0f);
}

// Each row pairs a key with the exact text expected from get, so "0.7" and "0.70" would count as
// different even though they are the same number. A default changed on purpose needs its row
// changed too; viewing_range_nodes_max is also expected to be 140 in the last test of this file.
TEST_F(DefaultSettingsTest, GameValues)
{
    struct Case { const char* key; const char* value; };
    const Case cases[] = {
        {"fps_max", "30"},          {"wanted_fps", "30"},
        {"viewing_range_nodes_max", "140"}, {"viewing_range_nodes_min", "20"},
        {"fullscreen", "true"},     {"video_driver", "ogles2"},
        {"enable_shaders", "false"}, {"curl_parallel_limit", "8"},
        {"curl_timeout", "10000"},  {"curl_file_download_timeout", "60000"},
        {"curl_verify_cert", "true"}, {"hud_scaling", "0.7"},
        {"language", "zh"},         {"game_language", ""},
        {"enable_local_map_saving", "true"}, {"client_unload_unused_data_timeout", "60"},
        {"font_path", "assets/fonts/simhei.ttf"}, {"font_size", "15"},
        {"TMPFolder", "/sdcard/Voxelheim/tmp/"}, {"keymap_toggle_update_camera", "none"},
        {"local_serverlist_file", "serverlist.json"}, {"free_login", "true"},
        {"webview_sys_notice", "false"}, {"preload_item_visuals", "false"},
        {"max_block_send_distance", "9"}, {"max_users", "1500"},
        // Shared key bindings are kept as they are; play is by touch.
        {"keymap_freemove", "KEY_KEY_K"}, {"keymap_shop", "KEY_KEY_K"},
        {"keymap_noclip", "KEY_KEY_H"}, {"keymap_backmyworld", "KEY_KEY_H"},
        {"keymap_email", "KEY_KEY_9"}, {"keymap_synthesis", "KEY_KEY_9"},
        {"keymap_attack", "KEY_KEY_9"}, {"keymap_setbtn", "KEY_KEY_9"},
        {"keymap_role", "KEY_KEY_0"},
    };
    // s.get(c.key) is compared with the row's text by content, not by pointer. A mismatch does not
    // stop the loop, so one run reports every wrong row, each named by its key.
    for (const Case& c : cases)
        EXPECT_EQ(s.get(c.key), c.value) << c.key;
    // The same two flags were compared as text above; here they go through getBool, which must
    // turn "false" and "true" into real booleans.
    EXPECT_FALSE(s.getBool("webview_sys_notice"));
    EXPECT_TRUE(s.getBool("free_login"));
}

TEST_F(DefaultSettingsTest, AddressesKeepTheirPaths)
{
    // Hosts are left open and only the scheme and the end of each address are fixed, so a server
    // can move without touching this test.
    const std::string account = s.get("voxelheim_url");
    // rfind with start position 0 can match only at index 0, which makes this a "starts with"
    // check; a match further along the text would not count.
    EXPECT_EQ(account.rfind("https://", 0), 0u);
    EXPECT_EQ(account.back(), '/');
    const std::string list = s.get("serverlist_url");
    EXPECT_EQ(list.rfind("https://", 0), 0u);
    // Compares the tail of the address. "/serverlist/" has 12 characters, so an address of 40
    // characters is cut at index 28 and the remaining 12 must match, both slashes included.
    EXPECT_EQ(list.substr(list.size() - std::string("/serverlist/").size()), "/serverlist/");
}

// Only presence is tested in the loop, not the value, so the list can cover many keys without
// repeating their defaults. A key that engine code starts reading unchecked belongs in this list
// as well.
TEST_F(DefaultSettingsTest, EngineKeysAllPresent)
{
    // Engine code reads these without checking; every one must have a default.
    const char* keys[] = {
        "name", "remote_port", "keymap_forward", "keymap_backward", "keymap_left", "keymap_right",
        "keymap_jump", "keymap_sneak", "keymap_drop", "keymap_inventory", "keymap_special1", "keymap_chat",
        "keymap_cmd", "keymap_console", "keymap_rangeselect", "keymap_freemove", "keymap_fastmove",
        "keymap_noclip", "keymap_cinematic", "keymap_screenshot", "keymap_toggle_hud",
        "keymap_toggle_chat", "keymap_toggle_force_fog_off", "keymap_toggle_debug",
        "keymap_toggle_profiler", "keymap_camera_mode", "keymap_increase_viewing_range_min",
        "keymap_decrease_viewing_range_min", "enable_build_where_you_stand", "3d_mode",
        "3d_paralax_strength", "aux1_descends", "doubletap_jump", "always_fly_fast",
        "directional_colored_fog", "tooltip_show_delay", "keymap_print_debug_stacks",
        "keymap_quicktune_prev", "keymap_quicktune_next", "keymap_quicktune_dec", "keymap_quicktune_inc",
        "pause_fps_max", "fullscreen_bpp", "fsaa", "vsync", "address", "random_input", "enable_fog", "fov",
        "view_bobbing", "new_style_water", "connected_glass", "smooth_lighting", "display_gamma",
        "texture_path", "shader_path", "free_move", "noclip", "continuous_forward",
        "cinematic_camera_smoothing", "invert_mouse", "enable_clouds", "screenshot_path",
        "view_bobbing_amount", "fall_bobbing_amount", "enable_3d_clouds", "cloud_height", "menu_clouds",
        "opaque_water", "console_color", "console_alpha", "selectionbox_color", "crosshair_color",
        "crosshair_alpha", "gui_scaling", "mouse_sensitivity", "enable_sound",
        "desynchronize_mapblock_texture_animation", "selectionbox_width", "hud_hotbar_max_width",
        "mip_map", "anisotropic_filter", "bilinear_filter", "trilinear_filter",
        "texture_clean_transparent", "texture_min_size", "enable_bumpmapping", "enable_parallax_occlusion",
        "generate_normalmaps", "normalmaps_strength", "normalmaps_smooth", "enable_waving_water",
        "water_wave_height", "water_wave_length", "water_wave_speed", "enable_waving_leaves",
        "enable_waving_plants", "ambient_occlusion_gamma", "repeat_rightclick_time", "enable_particles",
        "enable_remote_media_server", "serverlist_file", "server_announce", "server_url", "server_address",
        "server_name", "server_description", "freetype", "font_shadow", "font_shadow_alpha",
        "mono_font_path", "fallback_font_path", "fallback_font_shadow", "fallback_font_shadow_alpha",
        "workaround_window_size", "max_packets_per_iteration", "port", "bind_address", "default_game",
        "motd", "strict_protocol_version_checking", "creative_mode", "enable_damage", "fixed_map_seed",
        "give_initial_stuff", "default_password", "default_privs", "player_transfer_distance",
        "enable_pvp", "disallow_empty_password", "disable_anticheat", "enable_rollback_recording",
        "deprecated_lua_api_handling", "profiler_print_interval", "enable_mapgen_debug_info",
        "active_object_send_range_blocks", "active_block_range", "max_clearobjects_extra_loaded_blocks",
        "time_send_interval", "time_speed", "year_days", "server_unload_unused_data_timeout",
        "max_objects_per_block", "server_map_save_interval", "sqlite_synchronous",
        "full_block_send_enable_min_time_from_building", "dedicated_server_step",
        "ignore_world_load_errors", "remote_media", "debug_log_level", "emergequeue_limit_total",
        "num_emerge_threads", "movement_acceleration_default", "movement_acceleration_air",
        "movement_acceleration_fast", "movement_speed_walk", "movement_speed_crouch",
        "movement_speed_fast", "movement_speed_climb", "movement_speed_jump", "movement_liquid_fluidity",
        "movement_liquid_fluidity_smooth", "movement_liquid_sink", "movement_gravity", "liquid_loop_max",
        "liquid_queue_purge_time", "liquid_update", "mg_name", "water_level", "chunksize", "mg_flags",
        "enable_floating_dungeons", "enable_ipv6", "ipv6_server", "main_menu_path", "main_menu_mod_mgr",
        "main_menu_game_mgr", "modstore_download_url", "modstore_listmods_url", "modstore_details_url",
        "high_precision_fpu", "screen_dpi",
    };
    // The loop carries on after a missing key, so a single run names all the gaps.
    for (const char* key : keys)
        EXPECT_TRUE(s.exists(key)) << key;
    // Spot checks on three of the listed keys, one per kind of read: an unsigned 16-bit number,
    // plain text and a float. 5.3 has no exact binary form, hence the comparison that tolerates
    // rounding.
    EXPECT_EQ(s.getU16("remote_port"), 30000);
    EXPECT_EQ(s.get("keymap_forward"), "KEY_KEY_W");
    EXPECT_FLOAT_EQ(s.getFloat("server_map_save_interval"), 5.3f);
}

// A plain TEST, since the fixture would have loaded the defaults before the body could set
// anything. It has its own suite name because GoogleTest does not allow TEST and TEST_F to share
// one.
TEST(DefaultSettings, ValuesSetAtRunTimeWinOverDefaults)
{
    Settings s;
    s.set("viewing_range_nodes_max", "42");
    // Loading the defaults after the set is the point of the test: 42 must survive the call.
    set_default_settings(&s);
    EXPECT_EQ(s.getS32("viewing_range_nodes_max"), 42);
    // Removing the set value must uncover the default beneath it, so the read goes from 42 to 140.
    // This shows that the earlier set hid the default and did not replace it.
    s.remove("viewing_range_nodes_max");
    EXPECT_EQ(s.getS32("viewing_range_nodes_max"), 140);
}

}  // namespace
