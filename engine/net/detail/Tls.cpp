#include "engine/net/detail/Tls.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/address.hpp>

namespace vex::detail {

namespace ssl = boost::asio::ssl;

std::shared_ptr<ssl::context> MakeClientTlsContext(const std::string& caFile, std::string& error) {
    auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
    boost::system::error_code ec;
    ctx->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1,
                     ec);
    // A machine without a system store still works with an explicit CA file, so a failure here
    // only matters if nothing else can be trusted, which the handshake then reports.
    ctx->set_default_verify_paths(ec);
    if (!caFile.empty()) {
        ctx->load_verify_file(caFile, ec);
        if (ec) {
            error = "cannot load certificate authority file " + caFile + ": " + ec.message();
            return nullptr;
        }
    }
    ctx->set_verify_mode(ssl::verify_peer);
    return ctx;
}

bool PrepareTlsClient(SSL* ssl, const std::string& host, std::string& error) {
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(host, ec);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    if (!ec) {
        // SNI carries names only; an address is checked against the certificate's IP entries.
        if (X509_VERIFY_PARAM_set1_ip_asc(param, address.to_string().c_str()) != 1) {
            error = "cannot set the address to verify";
            return false;
        }
    } else {
        if (SSL_set_tlsext_host_name(ssl, host.c_str()) != 1) {
            error = "cannot set the server name";
            return false;
        }
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) != 1) {
            error = "cannot set the host name to verify";
            return false;
        }
    }
    SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    return true;
}

std::string DescribeTlsFailure(const boost::system::error_code& ec, SSL* ssl) {
    std::string text = "TLS handshake failed: " + ec.message();
    if (ssl) {
        const long verdict = SSL_get_verify_result(ssl);
        if (verdict != X509_V_OK) text += ": " + std::string(X509_verify_cert_error_string(verdict));
    }
    return text;
}

}  // namespace vex::detail
