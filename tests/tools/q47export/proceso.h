#pragma once
// The export driver as a real child process, with its arguments passed as the bytes they are (a
// name in Latin-1 stays Latin-1), so a test can also kill it wherever it is.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace pruebas {

class Proceso {
public:
    // Starts `programa` with `args`; `entorno` ("NAME=value") is added to this process's environment.
    Proceso(const std::string& programa, const std::vector<std::string>& args, const std::vector<std::string>& entorno = {})
    {
        char plantilla[] = "/tmp/q47-stderr-XXXXXX";
        const int err = ::mkstemp(plantilla);
        EXPECT_GE(err, 0);
        errPath_ = plantilla;
        std::vector<std::string> todo = {programa};
        todo.insert(todo.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : todo)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = entorno;
        env.push_back("LC_ALL=es_AR.UTF-8");
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(err, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(err);
    }
    ~Proceso()
    {
        if (pid_ > 0 && !terminado_) {
            ::kill(pid_, SIGKILL);
            Esperar();
        }
        std::remove(errPath_.c_str());
    }
    Proceso(const Proceso&) = delete;
    Proceso& operator=(const Proceso&) = delete;

    // The exit status, or minus the signal that ended it.
    int Esperar()
    {
        int st = 0;
        while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
        terminado_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
    }
    void Matar() { ::kill(pid_, SIGKILL); }
    pid_t Pid() const { return pid_; }
    // What it wrote to standard error.
    std::string Err() const
    {
        std::ifstream in(errPath_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    pid_t pid_ = -1;
    bool terminado_ = false;
    std::string errPath_;
};

struct Salida {
    int codigo;
    std::string err;
};

// Runs q47export to its end.
inline Salida Q47export(const std::vector<std::string>& args, const std::vector<std::string>& entorno = {})
{
    Proceso p(std::string(Q47_BIN_DIR) + "/q47export", args, entorno);
    const int codigo = p.Esperar();
    return {codigo, p.Err()};
}

} // namespace pruebas
