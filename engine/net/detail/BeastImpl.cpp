// The compiled part of Asio, Asio's TLS layer and Beast, built once for the whole program (the
// headers alone would rebuild it in every source that includes them).
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
