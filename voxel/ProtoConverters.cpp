/*
 * Copies the world model's structures into protocol records and back, field by field, through
 * pairs of fill() overloads picked by argument type. Large records are built from small ones: the
 * manager converter calls the item converter for each definition, which calls those for sounds and
 * tool capabilities, while node features use those for tiles, boxes and sounds. Writers append to
 * repeated fields, and several readers leave alone what the record does not cover, so an exact
 * copy needs a freshly made destination. The functions share no state, and the pointers passed in
 * must be valid because they are dereferenced directly.
 */
#include "ProtoConverters.h"

namespace proto_util {

namespace {

void fillV3F(proto::PROTO_V3F* dst, const v3f& v)
{
    dst->set_x(v.X);
    dst->set_y(v.Y);
    dst->set_z(v.Z);
}

v3f readV3F(const proto::PROTO_V3F& v)
{
    return v3f(v.x(), v.y(), v.z());
}

// Node positions travel in the wider vector record, so each 16-bit coordinate goes out unchanged,
// negative ones included; readV3S16 narrows them again.
void fillV3S32(proto::PROTO_V3S32* dst, const v3s16& v)
{
    dst->set_x(v.X);
    dst->set_y(v.Y);
    dst->set_z(v.Z);
}

// Inverse of fillV3S32 for coordinates that fit 16 bits. Others wrap: 40000 becomes 40000 - 65536
// = -25536.
v3s16 readV3S16(const proto::PROTO_V3S32& v)
{
    return v3s16(static_cast<s16>(v.x()), static_cast<s16>(v.y()), static_cast<s16>(v.z()));
}

// Appends one name and value entry per group. Entries already in dst stay, so the list must start
// empty to hold exactly these groups.
void fillGroups(google::protobuf::RepeatedPtrField<proto::PROTO_NAME_INT>* dst, const ItemGroupList& groups)
{
    for (const auto& g : groups) {
        proto::PROTO_NAME_INT* e = dst->Add();
        e->set_name(g.first);
        e->set_value(g.second);
    }
}

} // namespace

void fill(proto::PROTO_SIMPLESOUNDSPEC* dst, const SimpleSoundSpec* src)
{
    dst->set_name(src->name);
    dst->set_gain(src->gain);
}

void fill(SimpleSoundSpec* dst, const proto::PROTO_SIMPLESOUNDSPEC* src)
{
    dst->name = src->name();
    dst->gain = src->gain();
}

// Writes the type and then just the fields that belong to it; for "nothing" the type alone goes
// out, and the positions and the object id stay unset in the record.
void fill(proto::PROTO_POINTEDTHING* dst, const PointedThing* src)
{
    dst->set_type(src->type);
    if (src->type == POINTEDTHING_NODE) {
        fillV3S32(dst->mutable_node_undersurface(), src->node_undersurface);
        fillV3S32(dst->mutable_node_abovesurface(), src->node_abovesurface);
    } else if (src->type == POINTEDTHING_OBJECT) {
        dst->set_object_id(src->object_id);
    }
}

// Mirrors the writer: the type decides which fields are read. The others keep what dst held
// before, which does not disturb comparisons, since PointedThing::operator== looks only at the
// fields of the current type.
void fill(PointedThing* dst, const proto::PROTO_POINTEDTHING* src)
{
    dst->type = static_cast<PointedThingType>(src->type());
    if (src->type() == POINTEDTHING_NODE) {
        dst->node_undersurface = readV3S16(src->node_undersurface());
        dst->node_abovesurface = readV3S16(src->node_abovesurface());
    } else if (src->type() == POINTEDTHING_OBJECT) {
        dst->object_id = static_cast<s16>(src->object_id());
    }
}

void fill(proto::PROTO_TILEDEF* dst, const TileDef* src)
{
    dst->set_name(src->name);
    // The record's type, aspect_w, aspect_h and length are the tile's animation fields under
    // shorter names; the reader below maps them back in the same way.
    dst->set_type(src->animationType);
    dst->set_aspect_w(src->animationAspectW);
    dst->set_aspect_h(src->animationAspectH);
    dst->set_length(src->animationLength);
    dst->set_backface_culling(src->backface_culling);
}

void fill(TileDef* dst, const proto::PROTO_TILEDEF* src)
{
    dst->name = src->name();
    dst->animationType = static_cast<TileAnimationType>(src->type());
    dst->animationAspectW = src->aspect_w();
    dst->animationAspectH = src->aspect_h();
    dst->animationLength = src->length();
    dst->backface_culling = src->backface_culling();
}

void fill(proto::PROTO_AABB3F* dst, const aabb3f* src)
{
    fillV3F(dst->mutable_minedge(), src->MinEdge);
    fillV3F(dst->mutable_maxedge(), src->MaxEdge);
}

// Both corners are overwritten even when the record lacks them: an empty record gives a box with
// both corners at the origin, not the box that dst held. The corners are copied as they come,
// without sorting them into minimum and maximum.
void fill(aabb3f* dst, const proto::PROTO_AABB3F* src)
{
    dst->MinEdge = readV3F(src->minedge());
    dst->MaxEdge = readV3F(src->maxedge());
}

// The type decides which boxes follow. Fixed and leveled boxes share one list of any length,
// wall-mounted ones use a list of three, and for other types the type alone is written.
void fill(proto::PROTO_NODEBOX* dst, const NodeBox* src)
{
    dst->set_type(src->type);
    if (src->type == NODEBOX_FIXED || src->type == NODEBOX_LEVELED) {
        for (const aabb3f& b : src->fixed)
            fill(dst->add_fixed(), &b);
    } else if (src->type == NODEBOX_WALLMOUNTED) {
        // The three boxes carry no label, so their order is their meaning: top, bottom, side. The
        // reader assigns them by index, and a change of order here must be made there too.
        fill(dst->add_wall_top_bottom_side(), &src->wall_top);
        fill(dst->add_wall_top_bottom_side(), &src->wall_bottom);
        fill(dst->add_wall_top_bottom_side(), &src->wall_side);
    }
}

// Reads the box list that the type calls for. Box members that belong to other types are not
// reset, so they keep their earlier values when dst is reused.
void fill(NodeBox* dst, const proto::PROTO_NODEBOX* src)
{
    dst->type = static_cast<NodeBoxType>(src->type());
    if (src->type() == NODEBOX_FIXED || src->type() == NODEBOX_LEVELED) {
        // Resizing to the record's count drops surplus boxes from an earlier fill and makes room
        // for new ones. The filler box given here does not survive, because the loop overwrites
        // both corners of every element; a record without boxes leaves the list empty.
        dst->fixed.resize(static_cast<size_t>(src->fixed_size()), aabb3f(-1, -1, -1, 1, 1, 1));
        for (int i = 0; i < src->fixed_size(); ++i)
            fill(&dst->fixed[static_cast<size_t>(i)], &src->fixed(i));
    } else if (src->type() == NODEBOX_WALLMOUNTED) {
        // Three wall boxes at most: further entries have nowhere to go.
        aabb3f* walls[3] = {&dst->wall_top, &dst->wall_bottom, &dst->wall_side};
        // A shorter list fills from the front: with two entries the top and bottom boxes are read
        // and wall_side keeps its value.
        int n = src->wall_top_bottom_side_size() < 3 ? src->wall_top_bottom_side_size() : 3;
        for (int i = 0; i < n; ++i)
            fill(walls[i], &src->wall_top_bottom_side(i));
    }
}

// Flattens nested maps into lists: one entry per damage group, one per group capability, and
// inside each of those one entry per element of its times map.
void fill(proto::PROTO_TOOLCAPABILITIES* dst, const ToolCapabilities* src)
{
    dst->set_full_punch_interval(src->full_punch_interval);
    dst->set_max_drop_level(src->max_drop_level);
    for (const auto& g : src->damageGroups) {
        proto::PROTO_NAME_INT* e = dst->add_damagegroups();
        e->set_name(g.first);
        e->set_value(g.second);
    }
    for (const auto& c : src->groupcaps) {
        proto::PROTO_TOOLGROUPCAP* e = dst->add_groupcaps();
        e->set_name(c.first);
        e->set_maxlevel(c.second.maxlevel);
        e->set_uses(c.second.uses);
        // Each element of times becomes an integer and float pair: the map key goes to intval and
        // the mapped value to floatval.
        for (const auto& t : c.second.times) {
            proto::PROTO_INT_FLOAT* tf = e->add_times();
            tf->set_intval(t.first);
            tf->set_floatval(t.second);
        }
    }
}

// Rebuilds the maps from the lists by key. Neither map is cleared first, so names that dst holds
// and the record lacks remain; start from an empty object to get an exact copy.
void fill(ToolCapabilities* dst, const proto::PROTO_TOOLCAPABILITIES* src)
{
    dst->full_punch_interval = src->full_punch_interval();
    dst->max_drop_level = src->max_drop_level();
    for (int i = 0; i < src->damagegroups_size(); ++i) {
        const proto::PROTO_NAME_INT& g = src->damagegroups(i);
        // The value is narrowed to 16 bits. When a name occurs twice in the record, the later
        // entry wins.
        dst->damageGroups[g.name()] = static_cast<s16>(g.value());
    }
    for (int i = 0; i < src->groupcaps_size(); ++i) {
        const proto::PROTO_TOOLGROUPCAP& c = src->groupcaps(i);
        // Each capability is built in a fresh object and then assigned as a whole. A name already
        // in the map thus has its times replaced; filling the held entry directly would mix old
        // times with new ones.
        ToolGroupCap cap;
        cap.maxlevel = c.maxlevel();
        cap.uses = c.uses();
        for (int j = 0; j < c.times_size(); ++j)
            cap.times[c.times(j).intval()] = c.times(j).floatval();
        dst->groupcaps[c.name()] = cap;
    }
}

// Takes a map entry, not a bare definition, because the key supplies the name. The parameter is
// exactly the map's value type, so it binds to the entry without copying the pair. The definition
// pointer in it must not be null.
void fill(proto::PROTO_ITEMDEFINITION* dst, const std::pair<const std::string, ItemDefinition*>& src)
{
    const ItemDefinition& d = *src.second;
    dst->set_type(d.type);
    // The key is sent and d.name is not consulted. The reading side files definitions under this
    // name, so the key survives the round trip even if the two differ.
    dst->set_name(src.first);
    dst->set_description(d.description);
    dst->set_inventory_image(d.inventory_image);
    dst->set_wield_image(d.wield_image);
    dst->set_icon(d.icon);
    dst->set_coin(d.coin);
    dst->set_gold(d.gold);
    fillV3F(dst->mutable_wield_scale(), d.wield_scale);
    dst->set_stack_max(d.stack_max);
    dst->set_usable(d.usable);
    dst->set_liquids_pointable(d.liquids_pointable);
    dst->set_range(d.range);
    fill(dst->mutable_sound_place(), &d.sound_place);
    fillGroups(dst->mutable_groups(), d.groups);
    dst->set_node_placement_prediction(d.node_placement_prediction);
    // The flag has no field of its own: leaving the sub-record out is what tells the reader that
    // the item has no tool capabilities. Calling mutable_tool_capabilities() would already mark it
    // present, so the test must come before that call.
    if (!d.no_tool_capabilities)
        fill(dst->mutable_tool_capabilities(), &d.tool_capabilities);
    dst->set_showname(d.showname);
    dst->set_category(d.category);
    dst->set_equipmenttype(d.equipmenttype);
    dst->set_sortid(d.sortid);
    dst->set_ap(d.ap);
    dst->set_dp(d.dp);
    dst->set_group(d.group);
    dst->set_uselv(d.uselv);
    dst->set_cantoolstack(d.cantoolstack);
    dst->set_spec(d.spec);
    dst->set_can_preview(d.can_preview);
    dst->set_familyexp(d.familyexp);
    dst->set_bookid(d.bookid);
    dst->set_needunlock(d.needunlock);
    dst->set_rare(d.rare);
    dst->set_can_auction(d.can_auction);
    dst->set_handoffset(d.handoffset);
    dst->set_wield_image2(d.wield_image2);
    dst->set_wield_image3(d.wield_image3);
    dst->set_namecolor(d.namecolor);
    dst->set_effecttime(d.effecttime);
    dst->set_isbind(d.isbind);
    dst->set_ismagicboxitem(d.ismagicboxitem);
    dst->set_levup(d.levup);
    dst->set_hp(d.hp);
    dst->set_crit(d.crit);
    dst->set_wield_mesh(d.wield_mesh);
    dst->set_wield_texture(d.wield_texture);
    dst->set_use_action(d.use_action);
    dst->set_wield_mesh2(d.wield_mesh2);
    dst->set_wield_texture2(d.wield_texture2);
    dst->set_can_addmageic(d.can_addmageic);
    dst->set_addmagic_gemtype(d.addmagic_gemtype);
    dst->set_addmagic_gemlv(d.addmagic_gemlv);
}

// Reads the fields in the order in which the writer sets them, which makes the two easy to
// compare. A field added to one side must be added to the other, or its value is lost on the way.
// Groups are added to those d already has, so the merge below passes a newly constructed
// definition.
void fill(ItemDefinition* d, const proto::PROTO_ITEMDEFINITION* src)
{
    d->type = src->type();
    d->name = src->name();
    d->description = src->description();
    d->inventory_image = src->inventory_image();
    d->wield_image = src->wield_image();
    d->icon = src->icon();
    d->coin = src->coin();
    d->gold = src->gold();
    d->wield_scale = readV3F(src->wield_scale());
    // Only the low 16 bits are kept: 65537 would be read as 1.
    d->stack_max = static_cast<u16>(src->stack_max());
    d->usable = src->usable();
    d->liquids_pointable = src->liquids_pointable();
    d->range = src->range();
    fill(&d->sound_place, &src->sound_place());
    for (int i = 0; i < src->groups_size(); ++i)
        d->groups[src->groups(i).name()] = src->groups(i).value();
    d->node_placement_prediction = src->node_placement_prediction();
    // Presence decides, not content: a tool capabilities record that is present but empty still
    // clears the flag.
    if (src->has_tool_capabilities()) {
        fill(&d->tool_capabilities, &src->tool_capabilities());
        d->no_tool_capabilities = false;
    } else {
        // Replaces the whole object, so capabilities that d held earlier are gone. The flag is not
        // touched here and keeps the value d came with.
        d->tool_capabilities = ToolCapabilities(1.0f, 1);
    }
    d->showname = src->showname();
    d->category = src->category();
    d->equipmenttype = src->equipmenttype();
    d->sortid = src->sortid();
    d->ap = src->ap();
    d->dp = src->dp();
    d->group = src->group();
    d->uselv = src->uselv();
    d->cantoolstack = src->cantoolstack();
    d->spec = src->spec();
    d->can_preview = src->can_preview();
    d->familyexp = src->familyexp();
    d->bookid = src->bookid();
    d->needunlock = src->needunlock();
    // Narrowed to 8 bits, so 256 would be read as 0.
    d->rare = static_cast<u8>(src->rare());
    d->can_auction = src->can_auction();
    d->handoffset = src->handoffset();
    d->wield_image2 = src->wield_image2();
    d->wield_image3 = src->wield_image3();
    d->namecolor = src->namecolor();
    d->effecttime = src->effecttime();
    d->isbind = src->isbind();
    d->ismagicboxitem = src->ismagicboxitem();
    d->levup = src->levup();
    d->hp = src->hp();
    d->crit = src->crit();
    d->wield_mesh = src->wield_mesh();
    d->wield_texture = src->wield_texture();
    d->use_action = src->use_action();
    d->wield_mesh2 = src->wield_mesh2();
    d->wield_texture2 = src->wield_texture2();
    d->can_addmageic = src->can_addmageic();
    d->addmagic_gemtype = src->addmagic_gemtype();
    d->addmagic_gemlv = src->addmagic_gemlv();
}

// Writes both maps into one record, definitions in one list and aliases in another. A std::map
// iterates in key order, so equal maps give their entries in the same order. Entries are appended
// to whatever dst already holds.
void fill(proto::PROTO_ITEMDEFMANAGER* dst, const std::map<std::string, ItemDefinition*>* defs,
          const std::map<std::string, std::string>* aliases)
{
    for (const auto& entry : *defs) {
        proto::PROTO_ITEMDEFINITION* rec = dst->add_item_definitions();
        rec->set_type(entry.second->type);
        fill(rec, entry);
    }
    for (const auto& entry : *aliases) {
        proto::PROTO_ITEMALIASES* rec = dst->add_item_aliases();
        rec->set_name(entry.first);
        rec->set_value(entry.second);
    }
}

// Definitions are handled before aliases. A record that both defines a name and lists it as an
// alias therefore first drops the held alias and then installs its own, whereas without the
// definition the held alias would stay.
void fill(std::map<std::string, ItemDefinition*>* defs, std::map<std::string, std::string>* aliases,
          const proto::PROTO_ITEMDEFMANAGER* src)
{
    for (int i = 0; i < src->item_definitions_size(); ++i) {
        const proto::PROTO_ITEMDEFINITION& rec = src->item_definitions(i);
        // A new object for each entry, since the item converter adds groups and leaves some
        // members alone. Reading straight into the held definition would let groups that the
        // record no longer lists survive.
        ItemDefinition def;
        fill(&def, &rec);
        // An unknown name gets a heap copy whose pointer the map then holds; nothing here deletes
        // it, so freeing it falls to the owner of the map. A known name is overwritten through its
        // pointer, which must not be null. If a name occurs twice in one record, the second entry
        // finds the first one's object and overwrites it, so the last counts.
        auto it = defs->find(rec.name());
        if (it == defs->end())
            (*defs)[rec.name()] = new ItemDefinition(def);
        else
            *it->second = def;
        aliases->erase(rec.name());
    }
    for (int i = 0; i < src->item_aliases_size(); ++i) {
        const proto::PROTO_ITEMALIASES& rec = src->item_aliases(i);
        // emplace does nothing when the key exists. Within one record the first alias of a name
        // therefore counts, the opposite of definitions: "a" to "b" followed by "a" to "c" leaves
        // "b".
        aliases->emplace(rec.name(), rec.value());
    }
}

// Writes a node type's features, handing tiles, boxes and sounds to their own converters. These
// sub-records are always created, even when the member holds nothing but defaults.
void fill(proto::PROTO_CONTENTFEATURES* dst, const ContentFeatures* f)
{
    dst->set_name(f->name);
    fillGroups(dst->mutable_groups(), f->groups);
    dst->set_drawtype(f->drawtype);
    dst->set_visual_scale(f->visual_scale);
    // All tiles are written, defaults included, because the reader matches them by position:
    // leaving one out would shift every later tile by one place.
    for (const TileDef& t : f->tiledef)
        fill(dst->add_tiledef(), &t);
    for (const TileDef& t : f->tiledef_special)
        fill(dst->add_tiledef_special(), &t);
    dst->set_alpha(f->alpha);
    dst->set_post_effect_color(f->post_effect_color);
    dst->set_param_type(static_cast<u32>(f->param_type));
    dst->set_is_ground_content(f->is_ground_content);
    dst->set_light_propagates(f->light_propagates);
    dst->set_sunlight_propagates(f->sunlight_propagates);
    dst->set_walkable(f->walkable);
    dst->set_pointable(f->pointable);
    dst->set_diggable(f->diggable);
    dst->set_climbable(f->climbable);
    dst->set_buildable_to(f->buildable_to);
    dst->set_liquid_type(f->liquid_type);
    dst->set_liquid_alternative_flowing(f->liquid_alternative_flowing);
    dst->set_liquid_alternative_source(f->liquid_alternative_source);
    dst->set_liquid_viscosity(f->liquid_viscosity);
    // Sent as a number, 1 or 0; the reader takes any nonzero value as true.
    dst->set_liquid_renewable(f->liquid_renewable ? 1 : 0);
    dst->set_light_source(f->light_source);
    dst->set_damage_per_second(f->damage_per_second);
    fill(dst->mutable_node_box(), &f->node_box);
    fill(dst->mutable_selection_box(), &f->selection_box);
    dst->set_legacy_facedir_simple(f->legacy_facedir_simple);
    dst->set_legacy_wallmounted(f->legacy_wallmounted);
    fill(dst->mutable_sound_footstep(), &f->sound_footstep);
    fill(dst->mutable_sound_dig(), &f->sound_dig);
    fill(dst->mutable_sound_dug(), &f->sound_dug);
    dst->set_rightclickable(f->rightclickable);
    dst->set_drowning(f->drowning);
    dst->set_leveled(f->leveled);
    dst->set_liquid_range(f->liquid_range);
    dst->set_waving(f->waving);
    dst->set_mesh(f->mesh);
    fill(dst->mutable_collision_box(), &f->collision_box);
    dst->set_param_type_2(static_cast<u32>(f->param_type_2));
    dst->set_showname(f->showname);
    dst->set_effectfile(f->effectfile);
}

// Overwrites the features in place. Scalars are replaced even when the record lacks them, while
// missing tiles and the boxes of another box type keep what f held.
void fill(ContentFeatures* f, const proto::PROTO_CONTENTFEATURES* src)
{
    f->name = src->name();
    // Cleared first, unlike in the item converter, so filling features that are already in use
    // leaves no group from before.
    f->groups.clear();
    for (int i = 0; i < src->groups_size(); ++i)
        f->groups[src->groups(i).name()] = src->groups(i).value();
    f->drawtype = static_cast<NodeDrawType>(src->drawtype());
    f->visual_scale = src->visual_scale();
    // Six tiles at most; tiles the record lacks keep their defaults.
    for (int i = 0; i < CF_TILES && i < src->tiledef_size(); ++i)
        fill(&f->tiledef[i], &src->tiledef(i));
    // The same double bound as for the tiles above: surplus entries in the record are ignored
    // instead of being written past the array, and special tiles without an entry stay as they
    // were.
    for (int i = 0; i < CF_SPECIAL_COUNT && i < src->tiledef_special_size(); ++i)
        fill(&f->tiledef_special[i], &src->tiledef_special(i));
    // Kept in 8 bits, like the other u8 members below: 255 passes unchanged and 256 becomes 0.
    f->alpha = static_cast<u8>(src->alpha());
    f->post_effect_color = src->post_effect_color();
    f->param_type = static_cast<ContentParamType>(src->param_type());
    f->is_ground_content = src->is_ground_content();
    f->light_propagates = src->light_propagates();
    f->sunlight_propagates = src->sunlight_propagates();
    f->walkable = src->walkable();
    f->pointable = src->pointable();
    f->diggable = src->diggable();
    f->climbable = src->climbable();
    f->buildable_to = src->buildable_to();
    f->liquid_type = static_cast<LiquidType>(src->liquid_type());
    f->liquid_alternative_flowing = src->liquid_alternative_flowing();
    f->liquid_alternative_source = src->liquid_alternative_source();
    f->liquid_viscosity = static_cast<u8>(src->liquid_viscosity());
    f->liquid_renewable = src->liquid_renewable() != 0;
    f->light_source = static_cast<u8>(src->light_source());
    f->damage_per_second = src->damage_per_second();
    // A missing box record reads as its default instance, so the type becomes number 0 whatever it
    // was before. The selection and collision boxes are read by the same rule.
    fill(&f->node_box, &src->node_box());
    fill(&f->selection_box, &src->selection_box());
    f->legacy_facedir_simple = src->legacy_facedir_simple();
    f->legacy_wallmounted = src->legacy_wallmounted();
    fill(&f->sound_footstep, &src->sound_footstep());
    fill(&f->sound_dig, &src->sound_dig());
    fill(&f->sound_dug, &src->sound_dug());
    f->rightclickable = src->rightclickable();
    f->drowning = static_cast<u8>(src->drowning());
    f->leveled = static_cast<u8>(src->leveled());
    f->liquid_range = static_cast<u8>(src->liquid_range());
    f->waving = static_cast<u8>(src->waving());
    f->mesh = src->mesh();
    fill(&f->collision_box, &src->collision_box());
    f->param_type_2 = static_cast<ContentParamType2>(src->param_type_2());
    f->showname = src->showname();
    f->effectfile = src->effectfile();
}

} // namespace proto_util
