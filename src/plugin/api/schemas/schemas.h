// The schema registry of an instance (base: the client's schema registry
// endpoint). Each operation fills the caller's Result and never prints.
#pragma once

#include <string>
#include <vector>

#include "plugin/api/client.h"
#include "plugin/api/common/result.h"
#include "plugin/models/schemas.h"

namespace lumora::api::schemas {

// GET schemas, schemas/{name}, or schemas/{name}/versions/{version}.
void List(const APIClient& client, Result& result, const std::string& name, const std::string& version);
// POST schemas?verify=true|false with the whole schema.
void Create(const APIClient& client, Result& result, const models::NewSchema& schema, bool verify);
// POST schemas/{name}/versions?verify=true|false with the version part.
void NewVersion(const APIClient& client, Result& result, const models::NewSchema& schema, bool verify);
// PATCH schemas/{escaped name}, or schemas/{name}/versions/{version}.
void Modify(const APIClient& client, Result& result, const std::string& name, const std::string& version,
            const std::vector<models::SchemaModification>& modifications);
// DELETE schemas/{escaped name}, or schemas/{name}/versions/{version}.
void Delete(const APIClient& client, Result& result, const std::string& name, const std::string& version);

}  // namespace lumora::api::schemas
