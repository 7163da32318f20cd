#pragma once
// Shared by the few sources that hold Beast/Asio: the client side of our TLS setup.
#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>

#include <memory>
#include <string>

typedef struct ssl_st SSL;

namespace vex::detail {

// The system's certificate authorities plus, when given, one more CA file (a private server's).
// Peers are always verified. Nothing (and the reason in error) when the CA file is unreadable.
std::shared_ptr<boost::asio::ssl::context> MakeClientTlsContext(const std::string& caFile, std::string& error);

// Before the handshake: SNI for host names, and the certificate must name this host (DNS name
// or IP address), not just chain to a trusted authority.
bool PrepareTlsClient(SSL* ssl, const std::string& host, std::string& error);

// A handshake failure in words, with OpenSSL's verification verdict when that was the cause
// ("certificate verify failed: Hostname mismatch").
std::string DescribeTlsFailure(const boost::system::error_code& ec, SSL* ssl);

}  // namespace vex::detail
