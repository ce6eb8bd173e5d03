/* A C host reads a FRED series through the exports of tx_dbase: a child
 * process stands in for the service on 127.0.0.1, answers the series
 * request and the observations request, and the host opens the database by
 * its server text, reads the values and the missing one among them, and
 * closes it. */

#define _POSIX_C_SOURCE 200809L
#include <arpa/inet.h>
#include <math.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/tests/tx_dbase_c_check.h"

static const char* answers[] = {
    "<?xml version=\"1.0\"?><seriess><series id=\"GDPC1\" title=\"Real GDP\" observation_start=\"2001-01-01\" "
    "observation_end=\"2001-07-01\" frequency=\"Quarterly\" units=\"Billions\" seasonal_adjustment=\"Not "
    "Applicable\"/></seriess>",
    "<?xml version=\"1.0\"?><observations order_by=\"observation_date\" sort_order=\"asc\" count=\"3\">"
    "<observation date=\"2001-01-01\" value=\"12.5\"/><observation date=\"2001-04-01\" value=\".\"/>"
    "<observation date=\"2001-07-01\" value=\"13.25\"/></observations>"};

/* Reads one request head and answers it with the next document. */
static void serve(int listener) {
  int i = 0;
  for (i = 0; i < 2; ++i) {
    char buffer[8192];
    char head[256];
    size_t have = 0;
    const int fd = accept(listener, NULL, NULL);
    if (fd < 0) _exit(3);
    while (have + 1 < sizeof buffer) {
      const ssize_t n = read(fd, buffer + have, sizeof buffer - 1 - have);
      if (n <= 0) break;
      have += (size_t)n;
      buffer[have] = '\0';
      if (strstr(buffer, "\r\n\r\n") != NULL) break;
    }
    snprintf(head, sizeof head, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n",
             strlen(answers[i]));
    if (write(fd, head, strlen(head)) < 0 || write(fd, answers[i], strlen(answers[i])) < 0) _exit(4);
    close(fd);
  }
  _exit(0);
}

int main(void) {
  struct sockaddr_in address;
  socklen_t length = sizeof address;
  char server[64];
  double values[8];
  int count = -1;
  int handle = -1;
  int status = 0;
  pid_t child = 0;
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener < 0 || bind(listener, (struct sockaddr*)&address, sizeof address) != 0 || listen(listener, 4) != 0 ||
      getsockname(listener, (struct sockaddr*)&address, &length) != 0)
    return 2;
  child = fork();
  if (child == 0) serve(listener);
  close(listener);
  snprintf(server, sizeof server, "127.0.0.1:%d/fred", ntohs(address.sin_port));

  set_status_message_handler(quietHandler);
  CHECK(tx_dbase_initialise_ex2(NULL, NULL) == 0);
  CHECK(open_database_ex(&handle, 23, "fred", 0, 0, 0, server, "", "") == 0);
  CHECK(read_series_by_name(handle, "GDPC1", NULL, NULL, 0, NULL, NULL, 0, NULL, values, 8, &count) == 0);
  CHECK(count == 3);
  if (count == 3) {
    CHECK(values[0] == 12.5);
    CHECK(isnan(values[1]));
    CHECK(values[2] == 13.25);
  }
  CHECK(close_database(handle) == 0);
  CHECK(tx_dbase_cleanup() == 0);
  kill(child, SIGTERM);
  waitpid(child, &status, 0);
  return failures;
}
