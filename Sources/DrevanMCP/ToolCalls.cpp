/*
 * Serves tools/call requests by checking the envelope, choosing one of four read-only tools by
 * name, reading through the data source and encoding the reply. A missing or non-string tool name
 * is a JSON-RPC error (-32602); every other problem becomes a tool error result. Argument faults
 * pass their own sentence to the client. Other exceptions are written to the diagnostic and
 * replaced by a fixed sentence, while std::bad_alloc propagates.
 */
#include "DrevanMCP/ToolCalls.h"

#include "DrevanCore/Model/UUID.h"
#include "DrevanMCP/Diagnostics.h"
#include "DrevanMCP/MCPServer.h"
#include "DrevanMCP/ToolArguments.h"
#include "DrevanMCP/ToolPayloads.h"

#include <exception>
#include <new>

namespace drevan {

// A null diagnostic falls back to the shared drevan::diagnostic writer.
ToolCalls::ToolCalls(std::unique_ptr<DrevanMCPDataSource> dataSource, Diagnostic diagnostic)
    : dataSource_(std::move(dataSource)),
      diagnostic_(diagnostic ? std::move(diagnostic) : Diagnostic(&drevan::diagnostic)) {}

JSONValue ToolCalls::callTool(MCPServer& server, const JSONValue& id, const JSONValue* params) {
    // The lambda holds the server by reference and reads its clock only when a tool asks for the
    // time.
    return callTool(id, params, [&server] { return server.now(); });
}

JSONValue ToolCalls::callTool(const JSONValue& id, const JSONValue* params, const Clock& now) {
    const auto* name = params ? params->member("name") : nullptr;
    if (!params || !params->objectValue() || !name || !name->stringValue())
        return MCPServer::errorResponse(id, -32602, "tools/call requires a string 'name'.");

    // Absent arguments act as an empty object, so a tool taking no arguments accepts their
    // omission.
    JSONValue::Object noArguments;
    const JSONValue::Object* arguments = &noArguments;
    if (const auto* given = params->member("arguments")) {
        // Arguments that are present but not an object are a tool error, not a protocol error.
        arguments = given->objectValue();
        if (!arguments)
            return tools::toolErrorResponse(id, "Tool arguments must be a JSON object.");
    }

    const auto& toolName = *name->stringValue();
    try {
        return tools::toolSuccessResponse(id, runTool(toolName, *arguments, now));
    } catch (const ToolArgumentError& e) {
        return tools::toolErrorResponse(id, e.message());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // The data layer's own words stay on standard error; the client gets one fixed sentence.
        diagnostic_("tool " + toolName + " failed: " + errorDescription(e));
    } catch (...) {
        diagnostic_("tool " + toolName + " failed: unknown error");
    }
    // Reached only after a failure has been logged to the diagnostic.
    return tools::toolErrorResponse(id, std::string(dataFailureMessage));
}

// Each tool refuses unknown arguments before reading data; an unknown tool name is an argument
// error listing the four tools.
JSONValue ToolCalls::runTool(const std::string& name, const JSONValue::Object& arguments, const Clock& now) {
    if (name == "timer_status") {
        tools::rejectUnknown(arguments, {});
        return tools::encodeTimerStatus(dataSource_->timerStatus(now()));
    }
    if (name == "sessions_list") {
        const auto request = tools::parseSessionList(arguments, now);
        return tools::encodeSessionList(dataSource_->listSessions(request), request);
    }
    if (name == "sessions_get") {
        tools::rejectUnknown(arguments, {"id"});
        const auto text = tools::requiredString("id", arguments);
        const auto id = UUID::parse(text);
        // A malformed id and a well-formed id with no session get different messages; the second
        // echoes the client's text.
        if (!id)
            throw ToolArgumentError("'id' must be a valid UUID.");
        const auto session = dataSource_->session(*id);
        if (!session)
            throw ToolArgumentError("No session exists with id '" + text + "'.");
        return tools::encodeSession(*session, std::nullopt);
    }
    if (name == "settings_get") {
        tools::rejectUnknown(arguments, {});
        return tools::encodeSettings(dataSource_->settings());
    }
    throw ToolArgumentError("Unknown tool '" + name +
                            "'. Available tools: timer_status, sessions_list, sessions_get, settings_get.");
}

} // namespace drevan
