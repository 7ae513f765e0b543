#pragma once
// What a processing run tells its window: the status text, the progress (0..100), a beep, and a
// chance to let pending window events run. The processing window implements it; tools and tests
// use their own.

#include <string>

namespace q47::hours {

class ProcesoSink {
public:
    virtual ~ProcesoSink() = default;
    virtual void Mensaje(const std::string& texto) = 0;
    virtual void Progreso(double porcentaje) = 0;
    virtual void Beep() {}
    virtual void Eventos() {}
};

} // namespace q47::hours
