/*
 * Builds a small certificate chain with OpenSSL while the object is constructed: one self-signed
 * authority, then two server certificates signed with its key. Certificates and server keys are
 * written as PEM files into the temporary folder, while the authority's key stays in memory and is
 * gone when the constructor returns. The first failure sets the error text and ends the work, so
 * callers check Ok() before using a path.
 */
#include "engine/net/tests/support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>


namespace vex::test {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Null on failure; the constructor tests all three keys before using them.
Key NewKey() { return Key(EVP_EC_gen("P-256")); }

// The context names issuer and subject because values such as "hash" are computed from the
// certificate itself. X509_add_ext stores a copy, so the local extension is freed on success and
// failure alike.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A null issuer makes a self-signed certificate: it acts as its own signer and is signed with its
// own key. altNames is read only when ca is false and must then be set. Returns null if an
// extension or the signature fails.
Cert MakeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool ca,
              const char* altNames, long serial) {
    Cert cert(X509_new());
    if (!cert) return nullptr;
    // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, so a slightly slow clock still accepts it, until seven days (604800
    // seconds) from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
    // Must come before the extensions, since the subject key identifier is a hash of this key.
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                               -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    // The subject is filled in by now, which a self-signed certificate needs because it copies its
    // own name here.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = true;
    if (ca) {
        ok &= AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        ok &= AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        ok &= AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        ok &= AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        ok &= AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        ok &= AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        ok &= AddExtension(cert.get(), signer, NID_subject_alt_name, altNames);
    }
    // Signing comes last because the signature covers all fields set above.
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0) return nullptr;
    return cert;
}

bool WriteCert(const std::string& path, X509* cert) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = PEM_write_X509(f, cert) == 1;
    // fclose runs first, so the file is closed even after a failed write, and an error while
    // flushing counts as failure.
    return std::fclose(f) == 0 && ok;
}

bool WriteKey(const std::string& path, EVP_PKEY* key) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // No cipher and no passphrase: the key is stored unencrypted and loads without a prompt.
    const bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

TestCertificates::TestCertificates() {
    // The keys go into a folder only this user may enter.
    if (!tmp_.Ok()) {
        error_ = tmp_.Error();
        return;
    }
    const std::filesystem::path& dir = tmp_.Path();
    dir_ = dir.string();
    caFile_ = (dir / "ca.pem").string();
    localCert_ = (dir / "local.pem").string();
    localKey_ = (dir / "local.key").string();
    otherCert_ = (dir / "other.pem").string();
    otherKey_ = (dir / "other.key").string();

    Key caKey = NewKey(), localKey = NewKey(), otherKey = NewKey();
    if (!caKey || !localKey || !otherKey) {
        error_ = "key generation failed";
        return;
    }
    Cert ca = MakeCert(caKey.get(), "Vexmora Test CA", nullptr, nullptr, true, nullptr, 1);
    if (!ca) {
        error_ = "CA certificate failed";
        return;
    }
    Cert local = MakeCert(localKey.get(), "localhost", ca.get(), caKey.get(), false, "DNS:localhost,IP:127.0.0.1", 2);
    Cert other = MakeCert(otherKey.get(), "elsewhere.test", ca.get(), caKey.get(), false, "DNS:elsewhere.test", 3);
    if (!local || !other) {
        error_ = "server certificate failed";
        return;
    }
    if (!WriteCert(caFile_, ca.get()) || !WriteCert(localCert_, local.get()) || !WriteKey(localKey_, localKey.get()) ||
        !WriteCert(otherCert_, other.get()) || !WriteKey(otherKey_, otherKey.get()))
        error_ = "cannot write the certificates into " + dir_;
}

TestCertificates::~TestCertificates() = default;

}  // namespace vex::test
