// The address a request's limits are counted against. Behind a reverse proxy every peer is the
// proxy, so a request from the trusted proxy is counted against the address the proxy puts in
// X-Real-IP; from anyone else that header is ignored, so a client cannot choose its own.
#pragma once

#include <string>
#include <string_view>

namespace server {

// peer: the connection's address; trusted_proxy: empty for none; real_ip: the header's value.
std::string client_address(const std::string& peer, const std::string& trusted_proxy,
                           std::string_view real_ip);

}  // namespace server
