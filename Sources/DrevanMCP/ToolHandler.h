#pragma once

#include "DrevanMCP/JSONValue.h"

namespace drevan {

class MCPServer;

// Answers `tools/call` once the client has initialized. The server owns the envelope, the handshake and
// the catalogue; everything a tool call does beyond that lives behind this interface.
class ToolHandler {
public:
    virtual ~ToolHandler() = default;
    // Returns the complete reply envelope for the request `id`; `params` is null when absent.
    virtual JSONValue callTool(MCPServer& server, const JSONValue& id, const JSONValue* params) = 0;
};

} // namespace drevan
