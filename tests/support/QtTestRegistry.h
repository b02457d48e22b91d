#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// Qt Test classes register themselves here, so that one executable runs them all:
//     STORVANE_QTEST(MainWindowTest)
namespace QtTestRegistry {

using Factory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<Factory> &factories()
{
    static std::vector<Factory> list;
    return list;
}

struct Registrar
{
    explicit Registrar(Factory factory) { factories().push_back(std::move(factory)); }
};

} // namespace QtTestRegistry

#define STORVANE_QTEST(Class) \
    static const QtTestRegistry::Registrar registrar##Class([] { return std::make_unique<Class>(); });
