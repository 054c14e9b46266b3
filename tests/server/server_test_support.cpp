// HTTP and port helpers for the server tests.
#include "server/server_test_support.h"

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>

#include <istream>

namespace server_testing {

// Sends one GET to a local port with a five-second timeout and turns a Poco exception into status
// 0, so a test can ask whether a port still answers; its companion lets the system pick a free
// port.
int getStatus(int port, const std::string& path) {
  try {
    Poco::Net::HTTPClientSession client("127.0.0.1", static_cast<Poco::UInt16>(port));
    client.setTimeout(Poco::Timespan(5, 0));
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, path, Poco::Net::HTTPMessage::HTTP_1_1);
    client.sendRequest(request);
    Poco::Net::HTTPResponse response;
    std::istream& body = client.receiveResponse(response);
    // Reads the body to its end, so the whole response has arrived before the client closes.
    body.ignore(std::numeric_limits<std::streamsize>::max());
    return response.getStatus();
  } catch (const Poco::Exception&) {
    return 0;
  }
}

int freePort() {
  // The socket closes on return, so the port is free but not reserved: another program could take
  // it before the test does.
  Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("0.0.0.0", 0));
  return socket.address().port();
}

}  // namespace server_testing
