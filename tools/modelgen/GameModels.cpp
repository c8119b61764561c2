#include "GameModels.h"

#include "render/Image.h"

#include <stdexcept>

using irr::core::vector3df;
using irr::scene::SMS3DModel;

namespace vxmodels {

namespace {

// A 16 x 16 texture of 4 x 4 colour cells; a box shows one cell on every face.
constexpr int TEXTURE_SIDE = 16;
constexpr int CELL = 4;

irr::core::rect<irr::f32> cellUV(int cell) {
    const int cx = cell % (TEXTURE_SIDE / CELL), cy = cell / (TEXTURE_SIDE / CELL);
    // The middle of the cell, half a texel in from its edges, so filtering never reaches the
    // next colour.
    const float s = 1.f / TEXTURE_SIDE;
    return {(cx * CELL + 1) * s, (cy * CELL + 1) * s, (cx * CELL + CELL - 1) * s, (cy * CELL + CELL - 1) * s};
}

// Unused cells take the first cell's colour, so the smaller mipmap levels (faces seen edge
// on) average to the model's main colour rather than to a filler.
std::vector<unsigned char> paletteTexture(const std::vector<e2d::Color4B>& cells) {
    e2d::Image image;
    image.initWithColor(TEXTURE_SIDE, TEXTURE_SIDE, cells.front());
    for (size_t c = 0; c < cells.size(); ++c) {
        const int cx = static_cast<int>(c) % (TEXTURE_SIDE / CELL), cy = static_cast<int>(c) / (TEXTURE_SIDE / CELL);
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x) image.setPixel(cx * CELL + x, cy * CELL + y, cells[c]);
    }
    std::vector<unsigned char> png;
    if (!image.encodePng(png)) throw std::runtime_error("cannot encode a model texture");
    return png;
}

void joint(SMS3DModel& m, const std::string& name, const std::string& parent, const vector3df& position) {
    SMS3DModel::Joint j;
    j.name = name;
    j.parent = parent;
    j.position = position;
    m.joints.push_back(j);
}

// A box in bind-pose coordinates, following joint `name`, coloured by palette cell `cell`.
void box(SMS3DModel& m, const vector3df& min, const vector3df& max, const std::string& name, int cell) {
    m.addBox(0, min, max, m.findJoint(name), cellUV(cell));
}

void textured(SMS3DModel& m, const std::string& texture) {
    SMS3DModel::Material mat;
    mat.name = "skin";
    mat.texture = texture;
    m.materials.push_back(mat);
    m.groups.resize(1);
    m.groups[0].name = "body";
    m.groups[0].material = 0;
}

// The same skeleton without geometry, for an action file.
SMS3DModel skeletonOf(const SMS3DModel& model) {
    SMS3DModel s;
    s.framesPerSecond = model.framesPerSecond;
    s.joints = model.joints;
    return s;
}

void rotationKeys(SMS3DModel& m, const std::string& name, const std::vector<SMS3DModel::Key>& keys) {
    m.joints[static_cast<size_t>(m.findJoint(name))].rotationKeys = keys;
}

void positionKeys(SMS3DModel& m, const std::string& name, const std::vector<SMS3DModel::Key>& keys) {
    m.joints[static_cast<size_t>(m.findJoint(name))].positionKeys = keys;
}

// Keys swinging between +a and -a about one axis over `frames` frames, back at +a at the end.
std::vector<SMS3DModel::Key> swing(float frames, const vector3df& a) {
    return {{0.f, a}, {frames / 2, -a}, {frames, a}};
}

// --- the first-person hand ---

enum HandCell { HAND_SKIN, HAND_SLEEVE };

SMS3DModel handGeometry() {
    SMS3DModel m;
    // Elbow below and to the right of the view, the hand ahead of it; the held item hangs on
    // the palm joint.
    joint(m, "Bone001", "", vector3df(31, -29, 20));
    joint(m, "Bone002", "Bone001", vector3df(0, 5, 42));
    SMS3DModel::Material skin;
    skin.name = "hand";
    skin.diffuse = irr::video::SColorf(0.93f, 0.74f, 0.6f, 1.f);
    SMS3DModel::Material sleeve;
    sleeve.name = "sleeve";
    sleeve.diffuse = irr::video::SColorf(0.24f, 0.43f, 0.78f, 1.f);
    m.materials = {skin, sleeve};
    m.groups.resize(2);
    m.groups[HAND_SKIN].name = "hand";
    m.groups[HAND_SKIN].material = 0;
    m.groups[HAND_SLEEVE].name = "sleeve";
    m.groups[HAND_SLEEVE].material = 1;
    const irr::s32 arm = m.findJoint("Bone001"), palm = m.findJoint("Bone002");
    m.addBox(HAND_SLEEVE, vector3df(25, -35, 0), vector3df(37, -23, 40), arm);
    m.addBox(HAND_SKIN, vector3df(26, -33, 40), vector3df(36, -24, 56), arm);
    m.addBox(HAND_SKIN, vector3df(24, -30, 56), vector3df(38, -18, 68), palm);
    return m;
}

// --- the player ---

enum PlayerCell { SHIRT, SKIN, PANTS, SHOES, HAIR, EYE };

// The figures' skeleton, hips `hips` above the origin; `left` (1 or -1) is the X side of the
// figure's left arm and leg.
SMS3DModel humanSkeleton(float hips, float left) {
    SMS3DModel m;
    joint(m, "Bip001", "", vector3df(0, hips, 0));
    joint(m, "Bip001 Spine", "Bip001", vector3df(0, 0.05f, 0));
    joint(m, "Bip001 Head", "Bip001 Spine", vector3df(0, 0.55f, 0));
    joint(m, "Bip001 L UpperArm", "Bip001 Spine", vector3df(0.32f * left, 0.5f, 0));
    joint(m, "Bip001 L Hand", "Bip001 L UpperArm", vector3df(0, -0.55f, 0));
    joint(m, "Bip001 L Finger1", "Bip001 L Hand", vector3df(0, -0.05f, 0));
    joint(m, "Bip001 R UpperArm", "Bip001 Spine", vector3df(-0.32f * left, 0.5f, 0));
    joint(m, "Bip001 R Hand", "Bip001 R UpperArm", vector3df(0, -0.55f, 0));
    joint(m, "Bip001 L Thigh", "Bip001", vector3df(0.12f * left, -0.05f, 0));
    joint(m, "Bip001 R Thigh", "Bip001", vector3df(-0.12f * left, -0.05f, 0));
    return m;
}

// The player's figure faces +Z, the way the view looks at yaw 0 (objects are turned by their
// yaw like the camera), so its left side is -X. Its origin is one unit above its feet: a
// player's object stands one unit of its scale above the player's feet (the client raises the
// local player's own figure so, and looks for the ground under a player's shadow from there).
constexpr float FEET = -1.f;

SMS3DModel playerSkeleton() { return humanSkeleton(0.9f + FEET, -1.f); }

// A box of the player's figure, given standing on the ground (y 0 at the soles).
void figureBox(SMS3DModel& m, vector3df min, vector3df max, const std::string& name, int cell) {
    box(m, min + vector3df(0, FEET, 0), max + vector3df(0, FEET, 0), name, cell);
}

} // namespace

SMS3DModel handModel(const std::string& animation) {
    SMS3DModel m = handGeometry();
    if (animation == "first_idle") {
        positionKeys(m, "Bone001", {{0, {0, 0, 0}}, {20, {0, -1.f, 0}}, {40, {0, 0, 0}}});
    } else if (animation == "first_move") {
        positionKeys(m, "Bone001", {{0, {-2, 0, 0}}, {5, {0, -1.5f, 0}}, {10, {2, 0, 0}}, {15, {0, -1.5f, 0}}, {20, {-2, 0, 0}}});
    } else if (animation == "first_dig") {
        rotationKeys(m, "Bone001", {{0, {0, 0, 0}}, {4, {18, -10, 0}}, {10, {0, 0, 0}}});
    } else if (animation == "first_archer") {
        positionKeys(m, "Bone001", {{0, {0, 0, 0}}, {6, {-12, 10, 0}}, {10, {-12, 10, 0}}});
        rotationKeys(m, "Bone001", {{0, {0, 0, 0}}, {6, {-10, -15, 0}}, {10, {-10, -15, 0}}});
    } else {
        throw std::runtime_error("no hand animation " + animation);
    }
    return m;
}

SMS3DModel playerBody() {
    SMS3DModel m = playerSkeleton();
    textured(m, "player.png");
    figureBox(m, {-0.25f, 0.85f, -0.13f}, {0.25f, 1.5f, 0.13f}, "Bip001 Spine", SHIRT);
    figureBox(m, {-0.4f, 0.9f, -0.09f}, {-0.25f, 1.5f, 0.09f}, "Bip001 L UpperArm", SHIRT);
    figureBox(m, {0.25f, 0.9f, -0.09f}, {0.4f, 1.5f, 0.09f}, "Bip001 R UpperArm", SHIRT);
    figureBox(m, {-0.39f, 0.75f, -0.08f}, {-0.26f, 0.9f, 0.08f}, "Bip001 L Hand", SKIN);
    figureBox(m, {0.26f, 0.75f, -0.08f}, {0.39f, 0.9f, 0.08f}, "Bip001 R Hand", SKIN);
    figureBox(m, {-0.23f, 0.1f, -0.1f}, {0.f, 0.85f, 0.1f}, "Bip001 L Thigh", PANTS);
    figureBox(m, {0.f, 0.1f, -0.1f}, {0.23f, 0.85f, 0.1f}, "Bip001 R Thigh", PANTS);
    // The shoes' toes point ahead.
    figureBox(m, {-0.23f, 0.f, -0.1f}, {0.f, 0.1f, 0.14f}, "Bip001 L Thigh", SHOES);
    figureBox(m, {0.f, 0.f, -0.1f}, {0.23f, 0.1f, 0.14f}, "Bip001 R Thigh", SHOES);
    return m;
}

SMS3DModel playerHead() {
    SMS3DModel m = playerSkeleton();
    textured(m, "player.png");
    figureBox(m, {-0.2f, 1.5f, -0.2f}, {0.2f, 1.88f, 0.2f}, "Bip001 Head", SKIN);
    figureBox(m, {-0.21f, 1.8f, -0.21f}, {0.21f, 1.92f, 0.21f}, "Bip001 Head", HAIR);
    // Hair down the back of the head, so the figure seen from behind shows no bare face.
    figureBox(m, {-0.21f, 1.58f, -0.21f}, {0.21f, 1.8f, -0.19f}, "Bip001 Head", HAIR);
    // The eyes, on the face ahead.
    figureBox(m, {-0.12f, 1.68f, 0.19f}, {-0.06f, 1.74f, 0.21f}, "Bip001 Head", EYE);
    figureBox(m, {0.06f, 1.68f, 0.19f}, {0.12f, 1.74f, 0.21f}, "Bip001 Head", EYE);
    return m;
}

SMS3DModel playerAction(const std::string& action) {
    SMS3DModel m = skeletonOf(playerSkeleton());
    if (action == "stand") {
        rotationKeys(m, "Bip001 L UpperArm", swing(40, {3, 0, 0}));
        rotationKeys(m, "Bip001 R UpperArm", swing(40, {-3, 0, 0}));
        positionKeys(m, "Bip001 Spine", {{0, {0, 0, 0}}, {20, {0, 0.01f, 0}}, {40, {0, 0, 0}}});
    } else if (action == "walk") {
        rotationKeys(m, "Bip001 L Thigh", swing(20, {30, 0, 0}));
        rotationKeys(m, "Bip001 R Thigh", swing(20, {-30, 0, 0}));
        rotationKeys(m, "Bip001 L UpperArm", swing(20, {-25, 0, 0}));
        rotationKeys(m, "Bip001 R UpperArm", swing(20, {25, 0, 0}));
    } else if (action == "dig") {
        rotationKeys(m, "Bip001 R UpperArm", {{0, {-100, 0, 0}}, {5, {-30, 0, 0}}, {10, {-100, 0, 0}}});
    } else if (action == "attack") {
        rotationKeys(m, "Bip001 R UpperArm", {{0, {0, 0, 0}}, {4, {-150, 0, 0}}, {8, {-40, 0, 0}}, {12, {0, 0, 0}}});
        rotationKeys(m, "Bip001 Spine", {{0, {0, 0, 0}}, {6, {0, 20, 0}}, {12, {0, 0, 0}}});
    } else if (action == "wave") {
        // The right arm up beside the head, waving; nothing else moves, so it lies over any
        // main action.
        rotationKeys(m, "Bip001 R UpperArm", {{0, {0, 0, 150}}, {8, {0, 0, 170}}, {16, {0, 0, 150}}});
    } else if (action == "die") {
        rotationKeys(m, "Bip001", {{0, {0, 0, 0}}, {10, {-85, 0, 0}}, {20, {-85, 0, 0}}});
        positionKeys(m, "Bip001", {{0, {0, 0, 0}}, {10, {0, -0.75f, 0}}, {20, {0, -0.75f, 0}}});
    } else {
        throw std::runtime_error("no player action " + action);
    }
    return m;
}

// --- the role templates of the role creation screen ---

namespace {

enum RoleCell { ROLE_SHIRT, ROLE_SKIN, ROLE_PANTS, ROLE_SHOES, ROLE_HAIR, ROLE_EYE, ROLE_BELT };

// The role figures stand 1.38 units tall (the player's figure at 0.72), so the role screen's
// scale of 260 fits one into its page.
constexpr float ROLE_SIZE = 0.72f;

SMS3DModel scaled(SMS3DModel m, float factor) {
    for (auto& v : m.vertices) v.pos *= factor;
    for (auto& j : m.joints) {
        j.position *= factor;
        for (auto& k : j.positionKeys) k.value *= factor;
    }
    return m;
}

// The role figures stand on their origin with their left side at +X.
SMS3DModel roleSkeleton() { return humanSkeleton(0.9f, 1.f); }

} // namespace

SMS3DModel roleModel(bool female) {
    SMS3DModel m = roleSkeleton();
    textured(m, female ? "role_f.png" : "role_m.png");
    box(m, {-0.25f, 0.85f, -0.13f}, {0.25f, 1.5f, 0.13f}, "Bip001 Spine", ROLE_SHIRT);
    box(m, {-0.26f, 0.85f, -0.14f}, {0.26f, 0.92f, 0.14f}, "Bip001 Spine", ROLE_BELT);
    box(m, {0.25f, 0.9f, -0.09f}, {0.4f, 1.5f, 0.09f}, "Bip001 L UpperArm", ROLE_SHIRT);
    box(m, {-0.4f, 0.9f, -0.09f}, {-0.25f, 1.5f, 0.09f}, "Bip001 R UpperArm", ROLE_SHIRT);
    box(m, {0.26f, 0.75f, -0.08f}, {0.39f, 0.9f, 0.08f}, "Bip001 L Hand", ROLE_SKIN);
    box(m, {-0.39f, 0.75f, -0.08f}, {-0.26f, 0.9f, 0.08f}, "Bip001 R Hand", ROLE_SKIN);
    box(m, {0.f, 0.1f, -0.1f}, {0.23f, 0.85f, 0.1f}, "Bip001 L Thigh", ROLE_PANTS);
    box(m, {-0.23f, 0.1f, -0.1f}, {0.f, 0.85f, 0.1f}, "Bip001 R Thigh", ROLE_PANTS);
    box(m, {0.f, 0.f, -0.14f}, {0.23f, 0.1f, 0.1f}, "Bip001 L Thigh", ROLE_SHOES);
    box(m, {-0.23f, 0.f, -0.14f}, {0.f, 0.1f, 0.1f}, "Bip001 R Thigh", ROLE_SHOES);
    box(m, {-0.2f, 1.5f, -0.2f}, {0.2f, 1.88f, 0.2f}, "Bip001 Head", ROLE_SKIN);
    box(m, {-0.21f, 1.8f, -0.21f}, {0.21f, 1.92f, 0.21f}, "Bip001 Head", ROLE_HAIR);
    box(m, {0.06f, 1.68f, -0.21f}, {0.12f, 1.74f, -0.19f}, "Bip001 Head", ROLE_EYE);
    box(m, {-0.12f, 1.68f, -0.21f}, {-0.06f, 1.74f, -0.19f}, "Bip001 Head", ROLE_EYE);
    if (female) {
        // Long hair down the back and the sides, and a skirt over the legs.
        box(m, {-0.22f, 1.35f, 0.12f}, {0.22f, 1.9f, 0.23f}, "Bip001 Head", ROLE_HAIR);
        box(m, {0.19f, 1.5f, -0.12f}, {0.23f, 1.85f, 0.2f}, "Bip001 Head", ROLE_HAIR);
        box(m, {-0.23f, 1.5f, -0.12f}, {-0.19f, 1.85f, 0.2f}, "Bip001 Head", ROLE_HAIR);
        box(m, {-0.27f, 0.55f, -0.15f}, {0.27f, 0.88f, 0.15f}, "Bip001 Spine", ROLE_PANTS);
    }
    return scaled(m, ROLE_SIZE);
}

SMS3DModel roleAction(const std::string& action) {
    SMS3DModel m = skeletonOf(roleSkeleton());
    if (action == "idle") {
        rotationKeys(m, "Bip001 L UpperArm", swing(40, {3, 0, 0}));
        rotationKeys(m, "Bip001 R UpperArm", swing(40, {-3, 0, 0}));
        rotationKeys(m, "Bip001 Head", {{0, {0, -6, 0}}, {20, {0, 6, 0}}, {40, {0, -6, 0}}});
        positionKeys(m, "Bip001 Spine", {{0, {0, 0, 0}}, {20, {0, 0.012f, 0}}, {40, {0, 0, 0}}});
    } else if (action == "dance") {
        // Both arms up, swaying from side to side, twice.
        rotationKeys(m, "Bip001 L UpperArm", {{0, {0, 0, 0}}, {8, {0, 0, 150}}, {16, {0, 0, 120}}, {24, {0, 0, 150}},
                                              {32, {0, 0, 120}}, {40, {0, 0, 0}}});
        rotationKeys(m, "Bip001 R UpperArm", {{0, {0, 0, 0}}, {8, {0, 0, -150}}, {16, {0, 0, -120}}, {24, {0, 0, -150}},
                                              {32, {0, 0, -120}}, {40, {0, 0, 0}}});
        rotationKeys(m, "Bip001 Spine", {{0, {0, 0, 0}}, {10, {0, 0, 8}}, {20, {0, 0, -8}}, {30, {0, 0, 8}}, {40, {0, 0, 0}}});
        positionKeys(m, "Bip001", {{0, {0, 0, 0}}, {10, {0, 0.05f, 0}}, {20, {0, 0, 0}}, {30, {0, 0.05f, 0}}, {40, {0, 0, 0}}});
    } else {
        throw std::runtime_error("no role action " + action);
    }
    return scaled(m, ROLE_SIZE);
}

// --- the mob ---

namespace {

enum BoarCell { HIDE, SNOUT, HOOF, TUSK, BOAR_EYE };

// The boar faces +Z like the player's figure (its left legs at -X) and stands on its origin.
SMS3DModel boarSkeleton() {
    SMS3DModel m;
    joint(m, "Body", "", vector3df(0, 0.45f, 0));
    joint(m, "Head", "Body", vector3df(0, 0.05f, 0.4f));
    joint(m, "Leg FL", "Body", vector3df(-0.17f, -0.15f, 0.28f));
    joint(m, "Leg FR", "Body", vector3df(0.17f, -0.15f, 0.28f));
    joint(m, "Leg BL", "Body", vector3df(-0.17f, -0.15f, -0.28f));
    joint(m, "Leg BR", "Body", vector3df(0.17f, -0.15f, -0.28f));
    return m;
}

} // namespace

SMS3DModel boar() {
    SMS3DModel m = boarSkeleton();
    textured(m, "mob_boar.png");
    box(m, {-0.25f, 0.3f, -0.42f}, {0.25f, 0.65f, 0.42f}, "Body", HIDE);
    box(m, {-0.17f, 0.32f, 0.4f}, {0.17f, 0.62f, 0.7f}, "Head", HIDE);
    box(m, {-0.09f, 0.34f, 0.7f}, {0.09f, 0.46f, 0.8f}, "Head", SNOUT);
    box(m, {0.09f, 0.36f, 0.72f}, {0.13f, 0.45f, 0.76f}, "Head", TUSK);
    box(m, {-0.13f, 0.36f, 0.72f}, {-0.09f, 0.45f, 0.76f}, "Head", TUSK);
    box(m, {0.08f, 0.52f, 0.69f}, {0.13f, 0.57f, 0.71f}, "Head", BOAR_EYE);
    box(m, {-0.13f, 0.52f, 0.69f}, {-0.08f, 0.57f, 0.71f}, "Head", BOAR_EYE);
    for (const char* leg : {"Leg FL", "Leg FR", "Leg BL", "Leg BR"}) {
        const vector3df at = m.joints[static_cast<size_t>(m.findJoint(leg))].position + vector3df(0, 0.45f, 0);
        box(m, {at.X - 0.07f, 0.f, at.Z - 0.07f}, {at.X + 0.07f, 0.32f, at.Z + 0.07f}, leg, HOOF);
    }
    return m;
}

SMS3DModel boarAction(const std::string& action) {
    SMS3DModel m = skeletonOf(boarSkeleton());
    if (action == "stand") {
        rotationKeys(m, "Head", {{0, {0, 0, 0}}, {15, {12, 0, 0}}, {30, {0, 0, 0}}});
    } else if (action == "walk") {
        rotationKeys(m, "Leg FL", swing(16, {25, 0, 0}));
        rotationKeys(m, "Leg BR", swing(16, {25, 0, 0}));
        rotationKeys(m, "Leg FR", swing(16, {-25, 0, 0}));
        rotationKeys(m, "Leg BL", swing(16, {-25, 0, 0}));
        rotationKeys(m, "Head", swing(16, {4, 0, 0}));
    } else {
        throw std::runtime_error("no mob action " + action);
    }
    return m;
}

std::vector<ModelFile> buildGameModels() {
    std::vector<std::pair<std::string, SMS3DModel>> models;
    for (const char* a : {"first_idle", "first_move", "first_dig", "first_archer"})
        models.emplace_back(std::string(a) + ".ms3d", handModel(a));
    models.emplace_back("player_body.ms3d", playerBody());
    models.emplace_back("player_head.ms3d", playerHead());
    for (const char* a : {"stand", "walk", "dig", "attack", "wave", "die"})
        models.emplace_back(std::string("player_") + a + ".ms3d", playerAction(a));
    // The role templates' files keep the names the role screen asks for ("role/<model>.c3b");
    // their bytes are Milkshape models like the others.
    for (const auto& [prefix, female] : std::vector<std::pair<std::string, bool>>{{"role_m", false}, {"role_f", true}}) {
        models.emplace_back(prefix + ".c3b", roleModel(female));
        for (const char* a : {"idle", "dance"})
            models.emplace_back(prefix + "_" + a + ".c3b", roleAction(a));
    }
    models.emplace_back("mob_boar.ms3d", boar());
    for (const char* a : {"stand", "walk"})
        models.emplace_back(std::string("mob_boar_") + a + ".ms3d", boarAction(a));

    std::vector<ModelFile> files;
    for (const auto& [name, model] : models) {
        ModelFile f{name, {}};
        std::string why;
        if (!irr::scene::writeMS3D(model, f.bytes, &why)) throw std::runtime_error(name + ": " + why);
        files.push_back(std::move(f));
    }
    files.push_back({"player.png", paletteTexture({{60, 110, 200, 255},
                                                  {232, 182, 140, 255},
                                                  {50, 52, 92, 255},
                                                  {62, 42, 30, 255},
                                                  {92, 60, 30, 255},
                                                  {20, 20, 24, 255}})});
    files.push_back({"role_m.png", paletteTexture({{58, 124, 196, 255},
                                                  {232, 182, 140, 255},
                                                  {56, 58, 96, 255},
                                                  {62, 42, 30, 255},
                                                  {92, 60, 30, 255},
                                                  {20, 20, 24, 255},
                                                  {122, 76, 16, 255}})});
    files.push_back({"role_f.png", paletteTexture({{200, 72, 84, 255},
                                                  {240, 196, 160, 255},
                                                  {120, 54, 96, 255},
                                                  {70, 40, 40, 255},
                                                  {236, 190, 90, 255},
                                                  {30, 40, 80, 255},
                                                  {247, 196, 112, 255}})});
    files.push_back({"mob_boar.png", paletteTexture({{122, 82, 52, 255},
                                                    {204, 142, 122, 255},
                                                    {70, 48, 34, 255},
                                                    {240, 236, 216, 255},
                                                    {12, 10, 10, 255}})});
    return files;
}

} // namespace vxmodels
