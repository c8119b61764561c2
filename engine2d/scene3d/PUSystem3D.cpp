/*
 * Builds particle effects from script and material files, steps their particles and draws them as
 * camera-facing quads. PUSystem3D::create reads the definitions and createWithDefinitions adds one
 * PUEmitter3D child per emitter; a new system emits nothing until startParticleSystem is called.
 * On each update the system hands its clock, position and random generator to the emitters, which
 * age, move and spawn their own particles. Drawing is separate: a camera pass calls draw3D, which
 * changes no particle. Parsed material lists are shared between systems through a cache keyed by
 * file name.
 */
#include "scene3d/PUSystem3D.h"
#include "DrawCalls.h"

#include "platform/FileUtils.h"
#include "render/TextureCache.h"
#include "scene3d/Camera.h"
#include "services/Log.h"

#include <irrlicht/IVideoDriver.h>
#include <irrlicht/SMaterial.h>

#include <algorithm>
#include <map>

namespace e2d {

namespace {

// The quads of one draw (16-bit indices).
constexpr size_t kMaxQuadsPerDraw = 16383;

// Holds successfully parsed lists. Systems copy what they need from them, so clearing the cache
// leaves existing effects untouched.
std::map<std::string, PUMaterialList>& materialCache() {
    static std::map<std::string, PUMaterialList> cache;
    return cache;
}

// One opaque white pixel, made on first use and kept. Sampling it leaves the vertex colour as it
// is, so it stands in where a material has no usable texture.
Texture* whiteTexture() {
    static const TexturePtr white = [] {
        auto t = Texture::create();
        const uint8_t px[4] = {255, 255, 255, 255};
        t->initWithData(px, sizeof px, Texture::PixelFormat::RGBA8888, 1, 1);
        return t;
    }();
    return white.get();
}

// A range of no width returns `lo` without drawing a random number, so widening a constant in a
// script shifts the random sequence for everything after it.
float uniform(std::mt19937& random, float lo, float hi) {
    if (!(hi > lo)) return lo;
    return lo + (hi - lo) * std::generate_canonical<float, 24>(random);
}

// Adding 0.5 before the truncating cast rounds to nearest: 0 to 255 at t = 0.5 gives 127.5 + 0.5 =
// 128. The clamp holds 255.5 down to 255.
uint8_t mix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::clamp(a + (float(b) - float(a)) * t + 0.5f, 0.f, 255.f));
}

} // namespace

// ----- emitter -----

PUEmitter3D::PUEmitter3D(const PUEmitterDef& def, PUBlend blend, TexturePtr texture)
    : def_(def), blend_(blend), texture_(std::move(texture)) {
    setName(def.name);
}

std::vector<Vec3f> PUEmitter3D::getParticlePositions() const {
    std::vector<Vec3f> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_) out.push_back(p.position);
    return out;
}

// Existing particles move before new ones are born, so a newborn stays at its starting point with
// age 0 until the next step. A zero, negative or NaN dt changes nothing.
void PUEmitter3D::step(float dt, bool emitting, float sinceStart, const Vec3f& origin, std::mt19937& random) {
    if (!(dt > 0)) return;
    // Age and move; the dead leave (order kept).
    size_t kept = 0;
    // Compacts in place: `kept` never passes i, so no unread particle is overwritten, and
    // survivors stay oldest first.
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) continue;
        // Velocity is updated before position, so the new velocity already counts in this step:
        // from rest with acceleration 10 and dt 0.1, velocity becomes 1 and the particle moves
        // 0.1.
        p.velocity += def_.acceleration * dt;
        p.position += p.velocity * dt;
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    // sinceStart is the time at the beginning of the step. With delay 0.5 and duration 1, steps
    // beginning from 0.5 up to but not including 1.5 emit, for their whole dt.
    const bool active = emitting && sinceStart >= def_.delay &&
                        (def_.duration <= 0 || sinceStart < def_.delay + def_.duration);
    if (!active) {
        // Drops the owed fraction so that it does not carry over into a later emission.
        pending_ = 0;
        return;
    }
    // Never more owed than the quota could take, whatever the step.
    pending_ = std::min(pending_ + def_.rate * dt, static_cast<float>(def_.quota));
    const Vec3f centre = origin + def_.position;
    // Whole particles are born and the fraction waits: rate 10 with dt 0.25 owes 2.5, so two are
    // born and 0.5 remains; the next step owes 3 and bears three.
    while (pending_ >= 1.f) {
        pending_ -= 1.f;
        // A full emitter still pays off what it owes. Births missed here are lost, so no backlog
        // bursts out when older particles die.
        if (particles_.size() >= def_.quota) continue;
        Particle p;
        p.position = centre + Vec3f(uniform(random, -0.5f, 0.5f) * def_.box.X, uniform(random, -0.5f, 0.5f) * def_.box.Y,
                                    uniform(random, -0.5f, 0.5f) * def_.box.Z);
        p.velocity = Vec3f(uniform(random, def_.velocity.min.X, def_.velocity.max.X),
                           uniform(random, def_.velocity.min.Y, def_.velocity.max.Y),
                           uniform(random, def_.velocity.min.Z, def_.velocity.max.Z));
        p.life = uniform(random, def_.lifetime.min, def_.lifetime.max);
        p.size = uniform(random, def_.size.min, def_.size.max);
        particles_.push_back(p);
    }
}

void PUEmitter3D::draw3D(Pass3D& pass) {
    // An emitter without live particles is not counted as drawn. The counts below are taken before
    // the driver check, so they also work in a pass without a driver.
    if (particles_.empty()) return;
    ++pass.nodesDrawn;
    pass.particlesDrawn += particles_.size();
    irr::video::IVideoDriver* driver = pass.driver;
    if (!driver) return;

    Texture* source = texture_ && texture_->isValid() ? texture_.get() : whiteTexture();
    // A texture can be valid and still yield no device texture; the white pixel replaces it then
    // too.
    irr::video::ITexture* tex = source->getDeviceTexture();
    if (!tex) {
        source = whiteTexture();
        tex = source->getDeviceTexture();
    }
    irr::video::SMaterial m;
    m.Lighting = false;
    m.ZWriteEnable = false;
    m.ZBuffer = irr::video::ECFN_NEVER;
    m.BackfaceCulling = false;
    m.FrontfaceCulling = false;
    m.FogEnable = false;
    m.setTexture(0, tex);
    // Clamping keeps filtering at a quad's border from picking up the opposite edge of the image.
    m.TextureLayer[0].TextureWrapU = irr::video::ETC_CLAMP_TO_EDGE;
    m.TextureLayer[0].TextureWrapV = irr::video::ETC_CLAMP_TO_EDGE;
    const bool additive = blend_ == PUBlend::Additive;
    if (driver->getDriverType() == irr::video::EDT_OPENGL) {
        m.MaterialType = irr::video::EMT_ONETEXTURE_BLEND;
        m.MaterialTypeParam = irr::video::pack_textureBlendFunc(
            irr::video::EBF_SRC_ALPHA, additive ? irr::video::EBF_ONE : irr::video::EBF_ONE_MINUS_SRC_ALPHA,
            irr::video::EMFN_MODULATE_1X, irr::video::EAS_TEXTURE | irr::video::EAS_VERTEX_COLOR);
    } else {
        // Burnings' additive material ignores the vertex colour: like the 2D backend there,
        // every blend draws by texture alpha tinted by the vertex colour.
        m.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    }
    driver->setMaterial(m);
    // Particle positions are already in world space, so neither the system's nor the emitter's
    // transform is applied.
    driver->setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);

    const Vec2 uvScale = source->getUvScale();
    // Splits the particles so that indices fit 16 bits: 16383 quads use 65532 vertices, the
    // highest index being 65531. A parsed script stays within one draw because its quota ends at
    // 10000; definitions passed in directly are not limited that way.
    for (size_t first = 0; first < particles_.size(); first += kMaxQuadsPerDraw) {
        const size_t end = std::min(particles_.size(), first + kMaxQuadsPerDraw);
        // The buffers are members so that their capacity is reused from frame to frame.
        vertices_.clear();
        indices_.clear();
        for (size_t i = first; i < end; ++i) {
            const Particle& p = particles_[i];
            // Below 1 here, since step() removes a particle once its age reaches its life.
            const float t = p.age / p.life;
            // Half the side of the quad. Size 2 with endScale 3 gives 1 at birth, 2 * (1 + 2 *
            // 0.5) * 0.5 = 2 at mid-life, and nears 3 at the end.
            const float half = p.size * (1.f + (def_.endScale - 1.f) * t) * 0.5f;
            const irr::video::SColor c(mix(def_.colourStart.a, def_.colourEnd.a, t),
                                       mix(def_.colourStart.r, def_.colourEnd.r, t),
                                       mix(def_.colourStart.g, def_.colourEnd.g, t),
                                       mix(def_.colourStart.b, def_.colourEnd.b, t));
            const Vec3f r = pass.right * half, u = pass.up * half;
            const Vec3f n(0, 0, 1);
            const uint16_t base = static_cast<uint16_t>(vertices_.size());
            // Corners run top left, top right, bottom right, bottom left as the camera sees them.
            // Texture coordinates end at uvScale, not at 1.
            vertices_.emplace_back(p.position - r + u, n, c, irr::core::vector2df(0, 0));
            vertices_.emplace_back(p.position + r + u, n, c, irr::core::vector2df(uvScale.x, 0));
            vertices_.emplace_back(p.position + r - u, n, c, irr::core::vector2df(uvScale.x, uvScale.y));
            vertices_.emplace_back(p.position - r - u, n, c, irr::core::vector2df(0, uvScale.y));
            // Two triangles share the diagonal from top left to bottom right; the second quad of a
            // draw has base 4 and gives 4, 5, 6 and 6, 7, 4.
            const uint16_t idx[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                     uint16_t(base + 2), uint16_t(base + 3), base};
            indices_.insert(indices_.end(), idx, idx + 6);
        }
        irrext::countDrawCall();
        driver->drawVertexPrimitiveList(vertices_.data(), static_cast<irr::u32>(vertices_.size()), indices_.data(),
                                        static_cast<irr::u32>(indices_.size() / 3), irr::video::EVT_STANDARD,
                                        irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
    }
}

// ----- system -----

std::shared_ptr<PUSystem3D> PUSystem3D::create(const std::string& scriptFile, const std::string& materialFile) {
    FileUtils* files = FileUtils::getInstance();
    auto& cache = materialCache();
    auto it = cache.find(materialFile);
    if (it == cache.end()) {
        const std::string text = files->getStringFromFile(materialFile);
        // An empty file is treated like a missing one. Neither this failure nor a parse error is
        // cached, so a later call reads the file again.
        if (text.empty()) {
            log("particle effect: no material list \"%s\"", materialFile.c_str());
            return nullptr;
        }
        PUMaterialList list;
        std::string why;
        if (!PUScript::parseMaterialList(text, list, &why)) {
            log("particle effect: material list \"%s\": %s", materialFile.c_str(), why.c_str());
            return nullptr;
        }
        it = cache.emplace(materialFile, std::move(list)).first;
    }
    // Scripts are not cached: this read and the parsing below happen on every call.
    const std::string text = files->getStringFromFile(scriptFile);
    if (text.empty()) {
        log("particle effect: no script \"%s\"", scriptFile.c_str());
        return nullptr;
    }
    PUScriptDef script;
    std::string why;
    if (!PUScript::parseScript(text, it->second, script, &why)) {
        log("particle effect: script \"%s\": %s", scriptFile.c_str(), why.c_str());
        return nullptr;
    }
    // An unnamed script takes its file name, so log messages and getScriptName can still identify
    // it.
    if (script.name.empty()) script.name = scriptFile;
    return createWithDefinitions(script, it->second);
}

std::shared_ptr<PUSystem3D> PUSystem3D::createWithDefinitions(const PUScriptDef& script,
                                                              const PUMaterialList& materials) {
    auto system = std::make_shared<PUSystem3D>();
    system->name_ = script.name;
    system->setName(script.name);
    for (const PUEmitterDef& def : script.emitters) {
        const PUMaterial* m = materials.find(def.material);
        // One unknown material abandons the whole system, whereas a texture that fails to load is
        // merely logged and its emitter draws with the white pixel.
        if (!m) {
            log("particle effect \"%s\": no material \"%s\"", script.name.c_str(), def.material.c_str());
            return nullptr;
        }
        TexturePtr texture;
        if (!m->texture.empty()) {
            texture = TextureCache::getInstance()->addImage(m->texture);
            if (!texture)
                log("particle effect \"%s\": no texture \"%s\"; drawn untextured", script.name.c_str(),
                    m->texture.c_str());
        }
        system->addChild(std::make_shared<PUEmitter3D>(def, m->blend, texture));
    }
    return system;
}

void PUSystem3D::clearCache() { materialCache().clear(); }

PUSystem3D::PUSystem3D() : random_(1) {}

void PUSystem3D::onEnter() {
    Node3D::onEnter();
    // (Again) on every entry: a removal with clean-up unscheduled it.
    scheduleUpdate();
}

PUSystem3D::~PUSystem3D() = default;

// Rewinds the clock, so delays and durations count afresh. Particles still alive from an earlier
// run are kept.
void PUSystem3D::startParticleSystem() {
    emitting_ = true;
    sinceStart_ = 0;
}

void PUSystem3D::stopParticleSystem() { emitting_ = false; }

size_t PUSystem3D::getAliveParticleCount() const {
    size_t n = 0;
    // Children that are not emitters are skipped, here and in update.
    for (const NodePtr& child : getChildren())
        if (auto* e = dynamic_cast<PUEmitter3D*>(child.get())) n += e->getAliveParticleCount();
    return n;
}

// Emitters are stepped even when emission is stopped, so that live particles can finish. They
// share one generator in child order, so adding or reordering emitters changes the random values
// the others get.
void PUSystem3D::update(float dt) {
    if (!(dt > 0)) return;
    for (const NodePtr& child : getChildren())
        if (auto* e = dynamic_cast<PUEmitter3D*>(child.get()))
            e->step(dt, emitting_, sinceStart_, getPosition3D(), random_);
    // Advanced after the emitters have stepped: the first update after a start passes 0, and an
    // emitter without a delay begins in it.
    if (emitting_) sinceStart_ += dt;
}

} // namespace e2d
