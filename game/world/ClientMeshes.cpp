// Block meshes: the mesh worker's queue (a block, its neighbours, the blocks a node shows
// on), the step that takes the worker's results (node effects handed from the old mesh to
// the new), the build and release lists the map drawing fills, and the highlighted node
// and the digging crack, which rebuild the meshes they touch.
#include "world/Client.h"

#include "ClientMap.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "log.h"
#include "world/ClientHost.h"
#include "world/MeshUpdateThread.h"
#include "world/MiniMapUpdateThread.h"

// ---- The mesh worker's queue ----

void Client::addUpdateMeshTask(v3s16 blockpos, bool ack_to_server, bool /*urgent*/)
{
    MapBlock* block = getClientMap().getBlockNoCreateNoEx(blockpos);
    if (!block)
        return;
    if (m_host && !m_host->getMapUpdateOnOff())
        return;
    // Marked before it is queued: the worker builds only a block marked so, and may take
    // the entry the moment it is in the queue.
    block->mesh_state = MESHSTATE_BUILD_QUEUED;
    m_mesh_update_thread->m_queue_in.addBlock(blockpos, block, ack_to_server);
}

void Client::addUpdateMeshTaskWithEdge(v3s16 blockpos, bool ack_to_server, bool urgent)
{
    addUpdateMeshTask(blockpos, ack_to_server, urgent);
    for (const v3s16& dir : g_6dirs)
        addUpdateMeshTask(blockpos + dir, false, false);
}

void Client::addUpdateMeshTaskForNode(v3s16 nodepos, bool ack_to_server, bool urgent)
{
    infostream << "Client::addUpdateMeshTaskForNode(): (" << nodepos.X << "," << nodepos.Y << "," << nodepos.Z << ")"
               << std::endl;
    const v3s16 blockpos = getNodeBlockPos(nodepos);
    const v3s16 corner = blockpos * MAP_BLOCKSIZE;
    addUpdateMeshTask(blockpos, ack_to_server, urgent);
    // A node on a block's lowest layer shows on the faces of the block below it too.
    if (nodepos.X == corner.X)
        addUpdateMeshTask(blockpos + v3s16(-1, 0, 0), false, urgent);
    if (nodepos.Y == corner.Y)
        addUpdateMeshTask(blockpos + v3s16(0, -1, 0), false, urgent);
    if (nodepos.Z == corner.Z)
        addUpdateMeshTask(blockpos + v3s16(0, 0, -1), false, urgent);
}

void Client::stepMeshResults()
{
    MeshUpdateResult result;
    while (m_mesh_update_thread->getNextResult(result)) {
        if (result.valid) {
            MapBlock* block = getClientMap().getBlockNoCreateNoEx(result.pos);
            if (block) {
                if (block->mesh) {
                    // The new mesh takes over the effects of the one it replaces; a block
                    // that no longer has a mesh keeps none of them running.
                    if (result.mesh)
                        result.mesh->initMapBlockMeshSFX(this, block->mesh->getNodeEffects());
                    else
                        block->mesh->removeAllSFX(this);
                    delete block->mesh;
                } else if (result.mesh) {
                    const NodeEffectTable own = result.mesh->getNodeEffects();
                    result.mesh->initMapBlockMeshSFX(this, own);
                }
                block->mesh = result.mesh;
                if (!result.mesh)
                    block->mesh_empty = true;
                // The block waits on when its data changed after this build was queued: a
                // newer build is queued (it runs only while the state says so), or new data
                // arrived that the draw list has yet to ask a build for.
                const bool newerBuild =
                    result.update && result.update->buildNumber != block->mesh_builds_queued;
                if (!newerBuild && block->mesh_state.load() != MESHSTATE_NEW_DATA)
                    block->mesh_state = MESHSTATE_IDLE;
            } else {
                delete result.mesh;
            }
            if (result.ackToServer)
                sendGotBlocks(result.pos);
            m_minimap_thread->addPosReques(result.pos);
        }
        // Dropping the queued update releases its block references here, on the GL thread.
        result = MeshUpdateResult();
    }
}

// ---- The map drawing's build and release lists ----

void Client::addBlockForUpdateMesh(v3s16 blockpos)
{
    for (const v3s16& p : m_build_list)
        if (p == blockpos)
            return;
    m_build_list.push_back(blockpos);
}

void Client::addBlockForDeleteMesh(v3s16 blockpos)
{
    for (const v3s16& p : m_release_list)
        if (p == blockpos)
            return;
    m_release_list.push_back(blockpos);
}

void Client::stepBuildList()
{
    while (!m_build_list.empty()) {
        if (m_mesh_update_thread->m_queue_in.size() > 0)
            return;
        const v3s16 p = m_build_list.front();
        m_build_list.pop_front();
        MapBlock* block = getClientMap().getBlockNoCreateNoEx(p);
        if (!block || block->mesh_empty || block->mesh_state.load() != MESHSTATE_IDLE)
            continue;
        addUpdateMeshTaskWithEdge(p, false, false);
        block->mesh_state = MESHSTATE_BUILD_QUEUED;
        return;
    }
}

void Client::stepReleaseList()
{
    while (!m_release_list.empty()) {
        const v3s16 p = m_release_list.front();
        m_release_list.pop_front();
        MapBlock* block = getClientMap().getBlockNoCreateNoEx(p);
        if (!block || !block->mesh || block->mesh_state.load() != MESHSTATE_RELEASE_QUEUED)
            continue;
        block->mesh->removeAllSFX(this);
        delete block->mesh;
        block->mesh = nullptr;
        block->mesh_state = MESHSTATE_IDLE;
        return;
    }
}

// ---- The highlighted node and the crack ----

void Client::setHighlighted(v3s16 pos, bool /*show*/)
{
    const v3s16 old = m_highlighted_pos;
    m_highlighted_pos = pos;
    addUpdateMeshTaskForNode(old, false, false);
    addUpdateMeshTaskForNode(m_highlighted_pos, false, false);
}

void Client::setCrack(int level, v3s16 pos)
{
    int oldLevel;
    v3s16 oldPos;
    {
        std::lock_guard<std::mutex> lock(m_crackMutex);
        oldLevel = m_crack_level;
        oldPos = m_crack_pos;
        m_crack_level = level;
        m_crack_pos = pos;
    }
    if (oldLevel >= 0 && (level < 0 || pos != oldPos))
        addUpdateMeshTaskForNode(oldPos, false, false);
    if (level >= 0 && (oldLevel < 0 || pos != oldPos))
        addUpdateMeshTaskForNode(pos, false, false);
}

int Client::getCrackLevel()
{
    std::lock_guard<std::mutex> lock(m_crackMutex);
    return m_crack_level;
}

std::pair<int, v3s16> Client::getCrack() const
{
    std::lock_guard<std::mutex> lock(m_crackMutex);
    return std::make_pair(m_crack_level, m_crack_pos);
}

v3s16 Client::getCrackPos() const
{
    std::lock_guard<std::mutex> lock(m_crackMutex);
    return m_crack_pos;
}
