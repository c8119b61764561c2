/*
 * Makes the shader source with new; the caller must delete it.
 */
#include "ShaderSource.h"

IWritableShaderSource* createShaderSource(irr::IrrlichtDevice* device)
{
    return new ShaderSource(device);
}
