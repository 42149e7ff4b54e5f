// The delivery server the program is built for: the program asks it for pages, and the library
// names it when it probes the network. A build names another one with the CMake cache entries
// ZORV_DELIVERY_HOST and ZORV_DELIVERY_PORT; otherwise it is this one.
#pragma once

#ifndef ZORV_DELIVERY_HOST
#define ZORV_DELIVERY_HOST "127.0.0.1"
#endif
#ifndef ZORV_DELIVERY_PORT
#define ZORV_DELIVERY_PORT 2010
#endif
