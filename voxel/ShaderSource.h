#pragma once
// The world connection's shader source, as far as the world client drives it: the
// per-frame queue and the rebuild once every medium has arrived. This least form builds
// no shaders (the game runs with shaders off); the world view may replace it.
namespace irr {
class IrrlichtDevice;
}

class IShaderSource {
public:
    virtual ~IShaderSource() = default;
};

class IWritableShaderSource : public IShaderSource {
public:
    virtual void processQueue() = 0;
    virtual void rebuildShaders() = 0;
};

class ShaderSource : public IWritableShaderSource {
public:
    explicit ShaderSource(irr::IrrlichtDevice* device) : m_device(device) {}
    irr::IrrlichtDevice* getDevice() const { return m_device; }
    void processQueue() override {}
    void rebuildShaders() override { ++m_rebuilds; }
    int rebuildCount() const { return m_rebuilds; }

private:
    irr::IrrlichtDevice* m_device;
    int m_rebuilds = 0;
};

IWritableShaderSource* createShaderSource(irr::IrrlichtDevice* device);
