#pragma once
// Converters between the world model's structures and the protocol records, in both
// directions: proto_util::fill(destination, source).
//
// Writing a record sets every field it names. Reading takes every field whether present
// or not (missing scalars read as zero, false or empty; missing sub-records as their
// default instance); values are truncated to the width of the member they land in.
#include <map>
#include <string>
#include <utility>
#include "ContentFeatures.h"
#include "ItemDefinition.h"
#include "PointedThing.h"
#include "SimpleSound.h"
#include "ToolCapabilities.h"
#include "packet_common.pb.h"

namespace proto_util {

void fill(proto::PROTO_SIMPLESOUNDSPEC* dst, const SimpleSoundSpec* src);
void fill(SimpleSoundSpec* dst, const proto::PROTO_SIMPLESOUNDSPEC* src);

void fill(proto::PROTO_POINTEDTHING* dst, const PointedThing* src);
void fill(PointedThing* dst, const proto::PROTO_POINTEDTHING* src);

void fill(proto::PROTO_TILEDEF* dst, const TileDef* src);
void fill(TileDef* dst, const proto::PROTO_TILEDEF* src);

void fill(proto::PROTO_AABB3F* dst, const aabb3f* src);
void fill(aabb3f* dst, const proto::PROTO_AABB3F* src);

void fill(proto::PROTO_NODEBOX* dst, const NodeBox* src);
void fill(NodeBox* dst, const proto::PROTO_NODEBOX* src);

void fill(proto::PROTO_TOOLCAPABILITIES* dst, const ToolCapabilities* src);
void fill(ToolCapabilities* dst, const proto::PROTO_TOOLCAPABILITIES* src);

void fill(proto::PROTO_ITEMDEFINITION* dst, const std::pair<const std::string, ItemDefinition*>& src);
void fill(ItemDefinition* dst, const proto::PROTO_ITEMDEFINITION* src);

void fill(proto::PROTO_ITEMDEFMANAGER* dst, const std::map<std::string, ItemDefinition*>* defs,
          const std::map<std::string, std::string>* aliases);
// Merges the record into the maps: definitions are updated in place (pointers to them
// stay valid), a defined name loses its alias, an alias already held keeps its target.
void fill(std::map<std::string, ItemDefinition*>* defs, std::map<std::string, std::string>* aliases,
          const proto::PROTO_ITEMDEFMANAGER* src);

// The content id (field i) is left to the caller.
void fill(proto::PROTO_CONTENTFEATURES* dst, const ContentFeatures* src);
void fill(ContentFeatures* dst, const proto::PROTO_CONTENTFEATURES* src);

} // namespace proto_util
