/*
 * Builds one JSON snapshot of the running app from the state that the engine's parts share through
 * Impl. The scene manager, clock, dialogs, ads and transfers are read first, and the display tree
 * is added last. Two helpers turn the transfer enums into the words the snapshot uses.
 */
#include "platform/engine/engine.h"

#include "platform/engine/engine_impl.h"

namespace platform {

namespace {

char const* transfer_kind(TransferRecord::Kind kind) {
    return kind == TransferRecord::Kind::download ? "download" : "request";
}

char const* transfer_status(TransferRecord::Status status) {
    switch (status) {
    case TransferRecord::Status::pending:
        return "pending";
    case TransferRecord::Status::ok:
        return "ok";
    case TransferRecord::Status::failed:
        return "failed";
    }
    // Reached only by a value outside the enum, which then counts as failed.
    return "failed";
}

} // namespace

nlohmann::json Engine::dump() const {
    auto& impl = *m_impl;
    nlohmann::json result = nlohmann::json::object();
    result["scenes"] = {{"current", impl.scenes->current_scene_name()},
                        {"overlay", impl.scenes->overlay_name()},
                        {"existing", impl.scenes->existing()}};
    result["content"] = {{"width", impl.options.content_width},
                         {"height", impl.options.content_height},
                         {"statusBarHeight", impl.status_bar->height()}};
    result["clock"] = {{"epoch", impl.clock.now_seconds()}, {"ms", impl.clock.monotonic_ms()}};
    // Calling an unset std::function throws, so until the app sets one the key holds an empty
    // object.
    result["context"] = impl.context_dump ? impl.context_dump() : nlohmann::json::object();
    result["native"] = {{"alerts", impl.dialogs->alerts_json()},
                        {"activityIndicator", impl.dialogs->activity_indicator()}};
    result["ads"] = impl.ads->to_json();
    // Made an array before the loop, so that with no transfers the key holds [] and not null.
    auto& transfers = result["transfers"] = nlohmann::json::array();
    for (auto const& record : impl.http.transfers())
        transfers.push_back({{"kind", transfer_kind(record.kind)},
                             {"url", record.url},
                             {"file", record.file},
                             {"status", transfer_status(record.status)}});
    result["log"] = impl.log;
    result["announcements"] = impl.announcements;
    nlohmann::json stage = nlohmann::json::object();
    // Called on the root, the parent of the layers, not on the stage layer the key's name
    // suggests.
    impl.root->dump(stage);
    result["stage"] = std::move(stage);
    return result;
}

} // namespace platform
