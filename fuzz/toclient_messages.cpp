// Parses arbitrary bytes as every message class of packet_toclient.proto, found by
// reflection from the file's descriptor, and writes back whatever parses. A body
// that parses once must serialise to bytes that parse again to the same bytes, and
// the reported size must match what is written.
#include "packet_toclient.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<const google::protobuf::Message*>& prototypes() {
    static const std::vector<const google::protobuf::Message*> all = [] {
        std::vector<const google::protobuf::Message*> out;
        const google::protobuf::FileDescriptor* file = proto::PROTO_TOCLIENT_HELLO::descriptor()->file();
        google::protobuf::MessageFactory* factory = google::protobuf::MessageFactory::generated_factory();
        for (int i = 0; i < file->message_type_count(); ++i) out.push_back(factory->GetPrototype(file->message_type(i)));
        return out;
    }();
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    for (const google::protobuf::Message* prototype : prototypes()) {
        std::unique_ptr<google::protobuf::Message> message(prototype->New());
        if (!message->ParseFromArray(data, static_cast<int>(size))) continue;

        std::string once;
        if (!message->SerializeToString(&once)) std::abort();
        if (once.size() != message->ByteSizeLong()) std::abort();

        std::unique_ptr<google::protobuf::Message> again(prototype->New());
        if (!again->ParseFromString(once)) std::abort();
        std::string twice;
        if (!again->SerializeToString(&twice) || twice != once) std::abort();

        // The generic copy, as the saved-packet cache makes it, writes the same bytes.
        std::unique_ptr<google::protobuf::Message> copy(prototype->New());
        copy->CopyFrom(*again);
        if (copy->SerializeAsString() != once) std::abort();
    }
    return 0;
}
