// The host side of the sfArk library's callbacks. The library calls four functions it expects
// its host program to define; this small shared library defines them (it is loaded with global
// symbols before the sfArk library) and forwards each call to the functions set here.
#pragma once

extern "C" {

struct TvSfArkHost {
    void (*Message)(const char* text, int flags);
    void (*Progress)(int percent);
    int (*LicenseAgreement)(const char* text, const char* fileName); // nonzero: agreed
    void (*DisplayNotes)(const char* text, const char* fileName);
};

// Installs the host functions (null members are skipped); the name is looked up at run time.
typedef void (*TvSfArkSetHost)(const TvSfArkHost* host);
void tv_sfark_set_host(const TvSfArkHost* host);
}
