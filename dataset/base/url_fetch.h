#pragma once
// The download behind DsFetchUrl: the resource an http, https or ftp URL
// names, written into a stream or a local file, with the user's proxy,
// progress reports to the host and its stop.

#include <cstdint>
#include <string>

namespace tamrix {
class stream_handle;
}

namespace tamrix::dataset {

// Writes the resource into `out`. An HTTP status other than 200 is 1715
// "web server error: %" with the status text; a transport failure (a cut
// body among them) is 1715 with raiseInternetError's text; a stop from the
// host is 902.
void downloadUrl(stream_handle& out, const std::string& url);
// Downloads into a file beside `localName` that takes its place only when
// the download is complete: a failed one leaves the old file as it was.
void fetchUrlToFile(const std::string& localName, const std::string& url);
// 1715 with the text of a transfer error number (0: "No last error.";
// unknown: "Unknown error #" and the number), then the step in brackets.
[[noreturn]] void raiseInternetError(const char* operation, int32_t error);

}  // namespace tamrix::dataset
