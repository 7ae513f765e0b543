#pragma once
// A file-size limit for the process while the object lives: every write past `bytes` from the start of
// a file fails with EFBIG (a write that crosses the limit takes the bytes up to it first), the way a
// disk that fills up fails. SIGXFSZ is ignored meanwhile, so the failure reaches the code as an error.

#include <csignal>

#include <sys/resource.h>

namespace q47::testing {

class LimiteDeArchivo {
public:
    explicit LimiteDeArchivo(rlim_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &antes_) != 0)
            return;
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = antes_;
        limite.rlim_cur = bytes;
        activo_ = ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~LimiteDeArchivo() { Quitar(); }
    LimiteDeArchivo(const LimiteDeArchivo&) = delete;
    LimiteDeArchivo& operator=(const LimiteDeArchivo&) = delete;

    // Whether the limit holds (a test asserts it before relying on it).
    bool Activo() const { return activo_; }

    // Lifts the limit before the end of the object's life.
    void Quitar()
    {
        if (senal_ == SIG_ERR)
            return;
        ::setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
        senal_ = SIG_ERR;
        activo_ = false;
    }

private:
    rlimit antes_{};
    void (*senal_)(int) = SIG_ERR;
    bool activo_ = false;
};

} // namespace q47::testing
