#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/SqlConnection.h"

namespace vex {

// A few connections shared by the request threads: a thread borrows one for a call and gives
// it back. Connections are opened when first needed, up to the limit; one that has broken is
// dropped on return and a new one opened next time.
class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<SqlConnection>(std::string& error)>;

    ConnectionPool(Opener open, size_t limit);

    class Lease {
    public:
        Lease(ConnectionPool* pool, std::unique_ptr<SqlConnection> c) : pool_(pool), c_(std::move(c)) {}
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (pool_ && c_) pool_->Return(std::move(c_));
        }
        explicit operator bool() const { return c_ != nullptr; }
        SqlConnection* operator->() const { return c_.get(); }
        SqlConnection& operator*() const { return *c_; }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<SqlConnection> c_;
    };

    // Empty (with error set) when no connection can be opened.
    Lease Borrow(std::string& error);
    // Takes a connection opened elsewhere (the one that ran the migrations) into the pool.
    void Adopt(std::unique_ptr<SqlConnection> c);

private:
    void Return(std::unique_ptr<SqlConnection> c);

    Opener open_;
    size_t limit_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    size_t open_count_ = 0;
};

}  // namespace vex
