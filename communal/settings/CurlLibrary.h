#pragma once

#include <curl/curl.h>

// The functions of libcurl that the downloads use, from the library loaded when the first
// download asks for it (dlopen), not when the program starts: the window then shows
// without the dynamic linker mapping libcurl and all it pulls in (TLS, HTTP/2, SSH, IDN,
// LDAP ...), which took 7 to 12 ms of a 50 ms start.
struct CurlLibrary {
    decltype(&curl_easy_init) easyInit;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    decltype(&curl_easy_perform) easyPerform;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    decltype(&curl_easy_cleanup) easyCleanup;
};

// libcurl, loaded and globally initialised once, whatever thread asks first; nullptr when
// it cannot be loaded (the downloads then fail as any failed download does).
const CurlLibrary* LoadedCurl();
