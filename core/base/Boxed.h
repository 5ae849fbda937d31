#pragma once
// Boxed<T>: an optional value kept on the heap, one pointer wide. For members
// of a value held by the hundred thousand that are mostly absent, or are the
// same for many values (a message's sender). It reads like std::optional<T>;
// copies share the value, which is never changed in place (assign a new one),
// so a copy behaves as a copy, on any thread.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

namespace quirewell {

template <class T>
class Boxed {
    template <class U>
    static constexpr bool isHolder = std::is_same_v<std::remove_cvref_t<U>, Boxed> ||
                                     std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> ||
                                     std::is_same_v<std::remove_cvref_t<U>, std::optional<T>>;

public:
    using value_type = T;

    Boxed() noexcept = default;
    Boxed(std::nullopt_t) noexcept {}
    template <class U = T>
        requires(!isHolder<U> && std::is_constructible_v<T, U &&>)
    Boxed(U&& value) : node_(new Node(std::forward<U>(value))) {}
    Boxed(const std::optional<T>& value) : node_(value ? new Node(*value) : nullptr) {}
    Boxed(std::optional<T>&& value) : node_(value ? new Node(std::move(*value)) : nullptr) {}
    Boxed(const Boxed& other) noexcept : node_(other.node_) {
        if (node_) node_->shares.fetch_add(1, std::memory_order_relaxed);
    }
    Boxed(Boxed&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    Boxed& operator=(Boxed other) noexcept {
        std::swap(node_, other.node_);
        return *this;
    }
    ~Boxed() { reset(); }

    bool has_value() const noexcept { return node_ != nullptr; }
    explicit operator bool() const noexcept { return node_ != nullptr; }
    const T& operator*() const noexcept { return node_->value; }
    const T* operator->() const noexcept { return &node_->value; }
    template <class U>
    T value_or(U&& otherwise) const {
        return node_ ? node_->value : static_cast<T>(std::forward<U>(otherwise));
    }
    std::optional<T> optional() const { return node_ ? std::optional<T>(node_->value) : std::nullopt; }

    void reset() noexcept {
        if (node_ && node_->shares.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node_;
        node_ = nullptr;
    }

    friend bool operator==(const Boxed& a, const Boxed& b) {
        if (a.node_ == b.node_) return true;
        return a && b && *a == *b;
    }
    friend bool operator==(const Boxed& a, std::nullopt_t) noexcept { return !a; }
    friend bool operator==(const Boxed& a, const std::optional<T>& b) { return a ? b && *a == *b : !b; }
    // A template on both sides, so that neither side is converted to a Boxed to match.
    template <class B, class U>
        requires(std::is_same_v<B, Boxed> && !isHolder<U> && requires(const T& t, const U& u) {
            { t == u } -> std::convertible_to<bool>;
        })
    friend bool operator==(const B& a, const U& b) {
        return a && *a == b;
    }

private:
    struct Node {
        template <class... Arguments>
        explicit Node(Arguments&&... arguments) : value(std::forward<Arguments>(arguments)...) {}
        std::atomic<uint64_t> shares{1};
        T value;
    };
    Node* node_ = nullptr;
};

}  // namespace quirewell
