// Defaults of AddressSanitizer for the test binary (read only in sanitizer builds).
// Its tracking of dynamic TLS trips over the TLS of the libraries that Mesa's
// driver loads and drops, and LeakSanitizer then crashes at exit.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
