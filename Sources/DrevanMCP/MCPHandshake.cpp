// The request checks and the MCP handshake of MCPServer.
#include "DrevanMCP/MCPServer.h"

#include "DrevanCore/Presence/MCPPresenceReporter.h"
#include "DrevanMCP/Diagnostics.h"

namespace drevan {

namespace {

// These two are sent back in serverInfo of the initialize result.
constexpr std::string_view serverName = "tarnwick";
constexpr std::string_view serverVersion = "0.2.0";
constexpr std::string_view instructions =
    "tarnwick exposes no user-directed mutations. Its local read tools return "
    "timer, session, and non-sensitive settings data.";
// Sent with code -32002 for any tools request that comes before a successful initialize.
constexpr std::string_view notInitialized = "Server is not initialized. Call initialize first.";

// A null pointer counts as not an object, so callers can pass a member() result straight in.
bool isObject(const JSONValue* value) {
    return value != nullptr && value->objectValue() != nullptr;
}

} // namespace

// The reply carries the request's id so the client can match it to its request.
JSONValue MCPServer::resultResponse(const JSONValue& id, JSONValue result) {
    return JSONValue::Object{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

// The code and message are nested under "error", beside the echoed id.
JSONValue MCPServer::errorResponse(JSONValue id, std::int64_t code, std::string message) {
    return JSONValue::Object{
        {"jsonrpc", "2.0"},
        {"id", std::move(id)},
        {"error", JSONValue::Object{{"code", code}, {"message", std::move(message)}}},
    };
}

// Checks run in this order: size, JSON syntax, object shape, a jsonrpc of "2.0" with a non-empty
// method string, the id's type, then the params' type. Every failure before the params check
// answers with a null id; the params check echoes the id when one is present. A request without an
// id is answered with nothing.
std::optional<std::string> MCPServer::responseForLine(std::string_view line) {
    auto refuse = [](std::int64_t code, std::string message, JSONValue id = nullptr) {
        return errorResponse(std::move(id), code, std::move(message)).wireText();
    };
    // Size is checked before parsing, so an oversized line is never parsed at all.
    if (line.size() > requestLimit)
        return refuse(-32600, std::string(oversizedRequest));
    const auto request = JSONValue::parse(line);
    if (!request)
        return refuse(-32700, "Invalid JSON.");
    if (request->objectValue() == nullptr)
        return refuse(-32600, "A JSON-RPC request must be an object.");

    const JSONValue* id = request->member("id");
    const JSONValue* version = request->member("jsonrpc");
    const JSONValue* method = request->member("method");
    if (version == nullptr || version->stringValue() == nullptr || *version->stringValue() != "2.0" ||
        method == nullptr || method->stringValue() == nullptr || method->stringValue()->empty())
        return refuse(-32600, "Invalid JSON-RPC 2.0 request.");
    // A string, number or null id is accepted. An explicit "id": null is still a request, because
    // member() returns a pointer to the null value rather than null.
    if (id != nullptr) {
        const auto kind = id->kind();
        if (kind == JSONValue::Kind::boolean || kind == JSONValue::Kind::array ||
            kind == JSONValue::Kind::object)
            return refuse(-32600, "A JSON-RPC id must be a string, number, or null.");
    }
    const JSONValue* params = request->member("params");
    if (params != nullptr && params->objectValue() == nullptr && params->arrayValue() == nullptr)
        return refuse(-32600, "JSON-RPC params must be an object or array.",
                      id != nullptr ? *id : JSONValue());
    // The notification check comes after validation, so a malformed notification still gets an
    // error reply with a null id.
    if (id == nullptr)
        return std::nullopt; // a notification: never answered, never dispatched
    return handleRequest(*id, *method->stringValue(), params).wireText();
}

// Routes by method name. ping needs no initialize. A tools/call made while tools_ is not set falls
// through to -32601, method not found.
JSONValue MCPServer::handleRequest(const JSONValue& id, const std::string& method, const JSONValue* params) {
    if (method == "initialize")
        return initialize(id, params);
    if (method == "ping")
        return resultResponse(id, JSONValue::Object{});
    if (method == "tools/list") {
        if (!initialized_)
            return errorResponse(id, -32002, std::string(notInitialized));
        // tools/list takes absent or object params, so an array that passed the earlier check is
        // refused here.
        if (params != nullptr && params->objectValue() == nullptr)
            return errorResponse(id, -32602, "tools/list params must be an object when provided.");
        return resultResponse(id, JSONValue::Object{{"tools", JSONValue::Array(toolDefinitions())}});
    }
    if (method == "tools/call") {
        if (!initialized_)
            return errorResponse(id, -32002, std::string(notInitialized));
        if (tools_)
            return tools_->callTool(*this, id, params);
    }
    return errorResponse(id, -32601, "Method not found: " + method);
}

JSONValue MCPServer::initialize(const JSONValue& id, const JSONValue* params) {
    // The client's protocolVersion must be a string, but its value is not compared; the reply
    // always carries the server's own protocolVersion.
    if (!isObject(params) || params->member("protocolVersion") == nullptr ||
        params->member("protocolVersion")->stringValue() == nullptr ||
        !isObject(params->member("capabilities")) || !isObject(params->member("clientInfo")))
        return errorResponse(id, -32602,
                             "initialize requires protocolVersion, capabilities, and clientInfo objects.");
    // initialized_ is set before presence reporting, so a failure to publish never stops the
    // handshake. A repeated initialize succeeds again and calls start again.
    initialized_ = true;
    if (presence_ != nullptr) {
        std::optional<std::string> clientName;
        // The client name is passed only when clientInfo.name is a string; otherwise start gets an
        // empty optional.
        if (const auto* name = params->member("clientInfo")->member("name"); name && name->stringValue())
            clientName = *name->stringValue();
        try {
            presence_->start(protocolVersion, clientName);
        } catch (const std::exception& error) {
            // A presence failure is only logged to standard error. The client still gets a
            // successful initialize result.
            diagnostic("could not publish local connection status: " + errorDescription(error));
        }
    }
    return resultResponse(
        id, JSONValue::Object{
                {"protocolVersion", std::string(protocolVersion)},
                {"capabilities", JSONValue::Object{{"tools", JSONValue::Object{{"listChanged", false}}}}},
                {"serverInfo", JSONValue::Object{{"name", std::string(serverName)},
                                                 {"version", std::string(serverVersion)}}},
                {"instructions", std::string(instructions)},
            });
}

} // namespace drevan
