#include "server/client_address.h"

#include <boost/asio/ip/address.hpp>

namespace server {

std::string client_address(const std::string& peer, const std::string& trusted_proxy,
                           std::string_view real_ip) {
  if (trusted_proxy.empty() || peer != trusted_proxy || real_ip.empty()) return peer;
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(std::string(real_ip), ec);
  // A header that is not one address means the proxy is not configured as it should be.
  return ec ? peer : address.to_string();
}

}  // namespace server
