#pragma once

#include "DrevanCore/Model/Time.h"
#include "DrevanMCP/DrevanMCPDataSource.h"
#include "DrevanMCP/JSONValue.h"
#include "DrevanMCP/ToolHandler.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace drevan {

// Answers `tools/call`: checks the parameters and the arguments of the named tool, reads through the data
// source and builds the reply.
class ToolCalls final : public ToolHandler {
public:
    // Receives one diagnostic message (without the program's prefix) for each failed read.
    using Diagnostic = std::function<void(std::string_view)>;

    static constexpr std::string_view dataFailureMessage =
        "tarnwick could not read its local data. Open tarnwick once and try again.";

    // `diagnostic` defaults to the server's standard-error diagnostics.
    explicit ToolCalls(std::unique_ptr<DrevanMCPDataSource> dataSource, Diagnostic diagnostic = {});

    // Uses the server's clock. Throws only std::bad_alloc.
    JSONValue callTool(MCPServer& server, const JSONValue& id, const JSONValue* params) override;

    // The complete reply envelope for one request: a JSON-RPC error (-32602) when the parameters name no
    // tool, a tool error for bad arguments and failed reads, otherwise the tool's success. `params` is
    // null when the request had none; `now` is the tools' clock. Throws only std::bad_alloc.
    JSONValue callTool(const JSONValue& id, const JSONValue* params, const Clock& now);

private:
    JSONValue runTool(const std::string& name, const JSONValue::Object& arguments, const Clock& now);

    std::unique_ptr<DrevanMCPDataSource> dataSource_;
    Diagnostic diagnostic_;
};

} // namespace drevan
