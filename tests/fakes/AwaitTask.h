#pragma once

// Waits for a task in a test, passing its exception on. QCoro::waitFor()
// alone never returns when the task throws.

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace norvexa::fakes {

template <typename T> T awaitTask(QCoro::Task<T> task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([](QCoro::Task<T> t, std::exception_ptr* e) -> QCoro::Task<> {
            try {
                co_await std::move(t);
            } catch (...) {
                *e = std::current_exception();
            }
        }(std::move(task), &error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        QCoro::waitFor([](QCoro::Task<T> t, std::exception_ptr* e, std::optional<T>* r) -> QCoro::Task<> {
            try {
                r->emplace(co_await std::move(t));
            } catch (...) {
                *e = std::current_exception();
            }
        }(std::move(task), &error, &result));
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace norvexa::fakes
