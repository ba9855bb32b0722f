#pragma once

#include <QThreadPool>

#include <future>
#include <memory>
#include <utility>

namespace np::comum {

// Runs `tarefa` on one of the application's worker threads and returns its
// result (or its exception) through the future. The threads outlive the call,
// so a refresh does not pay for starting one. When no worker is free right now
// the task runs here, before the call returns: slower, never stuck waiting.
template <typename Tarefa> auto em_segundo_plano(Tarefa tarefa) -> std::future<decltype(tarefa())> {
    using Resultado = decltype(tarefa());
    auto pronta = std::make_shared<std::packaged_task<Resultado()>>(std::move(tarefa));
    std::future<Resultado> futuro = pronta->get_future();
    if (!QThreadPool::globalInstance()->tryStart([pronta] { (*pronta)(); }))
        (*pronta)();
    return futuro;
}

} // namespace np::comum
