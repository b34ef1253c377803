// The schema registry of an instance (base: the client's schema registry
// endpoint). Operations hand back the registry's answer (decode it with
// DecodeAnswer; its `json` is the text for --json) and never print.
#pragma once

#include <string>
#include <vector>

#include "plugin/api/client.h"
#include "hostsdk/common/rest/request.h"
#include "plugin/api/common/service_call.h"
#include "plugin/models/schemas.h"

namespace lumora::api::schemas {

// GET schemas, schemas/{name}, or schemas/{name}/versions/{version}.
Expected<ServiceAnswer> List(const APIClient& client, const std::string& name, const std::string& version);
// The request List sends, for reads sent together (CallServiceTogether).
hostsdk::rest::Request ListRequest(const APIClient& client, const std::string& name, const std::string& version);
// POST schemas?verify=true|false with the whole schema.
Expected<ServiceAnswer> Create(const APIClient& client, const models::NewSchema& schema, bool verify);
// POST schemas/{name}/versions?verify=true|false with the version part.
Expected<ServiceAnswer> NewVersion(const APIClient& client, const models::NewSchema& schema, bool verify);
// PATCH schemas/{escaped name}, or schemas/{name}/versions/{version}.
Expected<ServiceAnswer> Modify(const APIClient& client, const std::string& name, const std::string& version,
                                      const std::vector<models::SchemaModification>& modifications);
// DELETE schemas/{escaped name}, or schemas/{name}/versions/{version}.
Expected<NoAnswer> Delete(const APIClient& client, const std::string& name, const std::string& version);

}  // namespace lumora::api::schemas
