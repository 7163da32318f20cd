#pragma once
#include <string>
#include <vector>

#include "engine/files/tests/TempDir.h"

namespace vex::test {

// A throw-away certificate authority and server certificates signed by it, written as PEM
// files into a fresh temporary folder that disappears with the object.
class TestCertificates {
public:
    TestCertificates();
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    const std::string& CaFile() const { return caFile_; }
    // For "localhost" and 127.0.0.1.
    const std::string& LocalCert() const { return localCert_; }
    const std::string& LocalKey() const { return localKey_; }
    // For "elsewhere.test" only: a trusted certificate that names another host.
    const std::string& OtherCert() const { return otherCert_; }
    const std::string& OtherKey() const { return otherKey_; }
    const std::string& Dir() const { return dir_; }

private:
    TempDir tmp_{"vex-pki"};
    std::string dir_, caFile_, localCert_, localKey_, otherCert_, otherKey_, error_;
};

}  // namespace vex::test
