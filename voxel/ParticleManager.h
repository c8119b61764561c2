#pragma once
// The world's particles and particle spawners. The world client owns one per connection
// and hands it out; the particle system itself is the world view's, so this least form
// only keeps the environment it was made on and the time it has been stepped.
class ClientEnvironment;

class ParticleManager {
public:
    explicit ParticleManager(ClientEnvironment* env) : m_env(env) {}
    virtual ~ParticleManager() = default;

    ClientEnvironment* getEnvironment() const { return m_env; }
    virtual void step(float dtime) { m_time += dtime; }
    float steppedTime() const { return m_time; }

private:
    ClientEnvironment* m_env;
    float m_time = 0;
};
