#pragma once
// A particle-universe effect: a 3D particle system made from a script and a material list
// (PUScript.h), placed in the 2D engine's 3D space and drawn by a 3D camera (Camera.h).
//
// The system is a Node3D with one child per emitter (PUEmitter3D). Started, each emitter
// waits its delay, then emits `rate` particles a second for its duration (for ever when 0)
// while fewer than its quota are alive; a particle starts in the emitter's box around the
// system's 3D position plus the emitter's offset, with a velocity drawn from the script's
// range, and then moves in world space (a moving system leaves its particles behind),
// accelerated, its colour and size running from start to end over its life. Stopping ends
// the emission; live particles finish their lives. Particles are drawn as camera-facing
// quads, one draw per emitter, in the material's blending (Burnings has neither additive
// blending that keeps the vertex colour nor vertex alpha: there every material draws by
// texture alpha tinted by the vertex colour).
//
// The system steps in its node update (the director's scheduler), so it runs while it is
// in the running scene; hiding it does not stop it. Set its camera mask with
// setCameraMask(mask) (children included) to have one camera draw it.
//
// Randomness is seedable (setRandomSeed); every system starts from the same seed.
//
// Threads: GL thread only.

#include "render/Texture.h"
#include "scene3d/Node3D.h"
#include "scene3d/PUScript.h"

#include <irrlicht/S3DVertex.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace e2d {

class PUSystem3D;

class PUEmitter3D : public Node3D {
public:
    PUEmitter3D(const PUEmitterDef& def, PUBlend blend, TexturePtr texture);

    const PUEmitterDef& getDefinition() const { return def_; }
    size_t getAliveParticleCount() const { return particles_.size(); }
    // Where the live particles are, oldest first.
    std::vector<Vec3f> getParticlePositions() const;
    // Emits (while `emitting`) and moves the particles by dt seconds; `origin` is the
    // system's 3D position.
    void step(float dt, bool emitting, float sinceStart, const Vec3f& origin, std::mt19937& random);
    void draw3D(Pass3D& pass) override;

private:
    struct Particle {
        Vec3f position, velocity;
        float age = 0, life = 1, size = 1;
    };

    PUEmitterDef def_;
    PUBlend blend_;
    TexturePtr texture_;
    std::vector<Particle> particles_;
    float pending_ = 0; // fraction of a particle owed to the next step
    std::vector<irr::video::S3DVertex> vertices_;
    std::vector<uint16_t> indices_;
};

class PUSystem3D : public Node3D {
public:
    // Reads the script and the material list through the file utilities (a material list
    // is read once and kept; clearCache forgets it). Null, logged with the file and the
    // fault, when a file is missing or malformed.
    static std::shared_ptr<PUSystem3D> create(const std::string& scriptFile, const std::string& materialFile);
    static std::shared_ptr<PUSystem3D> createWithDefinitions(const PUScriptDef& script,
                                                             const PUMaterialList& materials);
    static void clearCache();

    PUSystem3D();
    ~PUSystem3D() override;

    void startParticleSystem();
    void stopParticleSystem();
    bool isEmitting() const { return emitting_; }
    size_t getAliveParticleCount() const;
    const std::string& getScriptName() const { return name_; }
    void setRandomSeed(uint32_t seed) { random_.seed(seed); }

    void update(float dt) override;
    void onEnter() override;

private:
    std::string name_;
    bool emitting_ = false;
    float sinceStart_ = 0;
    std::mt19937 random_;
};

using PUSystem3DPtr = std::shared_ptr<PUSystem3D>;

} // namespace e2d
