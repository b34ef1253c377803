// Random transaction ids that tie a request to the service's logs.
#pragma once

#include <string>

namespace lumora::hostsdk::authentication {

// A version 4 UUID, lower-case, 8-4-4-4-12; empty if no randomness could be had.
std::string GetTransactionID();

}  // namespace lumora::hostsdk::authentication
