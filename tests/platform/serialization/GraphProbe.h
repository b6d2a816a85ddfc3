#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/serialization/ObjectGraph.h"

// Generic probes over any stored graph, driven by the classes' own field
// declarations, so that they cover every stored field, new ones included.
namespace Tarvic::Testing::GraphProbe {

namespace Serialization = Platform::Serialization;
using Serialization::TypeTag;

template <typename M>
constexpr TypeTag TagOf = Serialization::Detail::FieldKind<M>::tag;

// Sets every stored field reachable through owning fields to a value that is
// off its default and different from every other field's: whole numbers and
// enumerations count up, floats get fractions, bools turn true, date-times
// get distinct ticks and kinds, empty owned lists get one new element.
// Non-owning pointers are left alone.
class Filler {
public:
    explicit Filler(int start = 1) : counter_(start) {}

    template <Serialization::Stored T>
    void Fill(T& object) {
        Archive archive{*this};
        object.StoredFields(archive);
    }

    int Counter() const { return counter_; }

private:
    struct Archive {
        Filler& filler;
        template <typename M>
        void Field(std::string_view, M& member) {
            filler.Set(member);
        }
    };

    template <typename M>
    void Set(M& member) {
        constexpr TypeTag tag = TagOf<M>;
        const int n = counter_++;
        if constexpr (tag == TypeTag::Bool) {
            member = true;
        } else if constexpr (tag == TypeTag::Int32) {
            member = static_cast<M>(n);
        } else if constexpr (tag == TypeTag::Float32) {
            member = static_cast<float>(n) + 0.375f;
        } else if constexpr (tag == TypeTag::DateTime) {
            member = Platform::DateTime(630'000'000'000'000'000 + std::int64_t{n} * 10'000'019,
                                        static_cast<Platform::DateTimeKind>(n % 3));
        } else if constexpr (tag == TypeTag::Int32List) {
            member.push_back(static_cast<typename M::value_type>(n));
            member.push_back(static_cast<typename M::value_type>(n + 1000));
        } else if constexpr (tag == TypeTag::Object) {
            if (!member)
                member = std::make_unique<typename M::element_type>();
            Fill(*member);
        } else if constexpr (tag == TypeTag::ObjectList) {
            if (member.empty())
                member.push_back(std::make_unique<typename M::value_type::element_type>());
            for (auto& element : member)
                Fill(*element);
        } else if constexpr (tag == TypeTag::SharedList) {
            for (auto& element : member) {
                if (filledShared_.insert(element.get()).second)
                    Fill(*element);
            }
        }
    }

    int counter_;
    std::set<const void*> filledShared_;
};

// Every stored field as "path = value" lines. Objects are named by their
// path from the root; a shared object is written where it first stands and
// named by that path elsewhere; a pointer is written as the path of its
// target (or "outside" / "null"). Two graphs with equal dumps have equal
// values and the same shape of sharing and pointing.
class Dump {
public:
    template <Serialization::Stored T>
    static std::string Of(T& root) {
        Dump dump;
        dump.Name(&root, std::string(T::StoredClassName));
        dump.Walk(root, std::string(T::StoredClassName));
        return dump.out_;
    }

private:
    template <Serialization::Stored T>
    void Name(T* object, const std::string& path) {
        paths_.emplace(object, path);
        NameArchive archive{*this, path};
        object->StoredFields(archive);
    }

    struct NameArchive {
        Dump& dump;
        const std::string& path;
        template <typename M>
        void Field(std::string_view name, M& member) {
            const std::string here = path + "." + std::string(name);
            constexpr TypeTag tag = TagOf<M>;
            if constexpr (tag == TypeTag::Object) {
                if (member)
                    dump.Name(member.get(), here);
            } else if constexpr (tag == TypeTag::ObjectList || tag == TypeTag::SharedList) {
                for (std::size_t i = 0; i < member.size(); ++i) {
                    if (member[i] && !dump.paths_.contains(member[i].get()))
                        dump.Name(member[i].get(), here + "[" + std::to_string(i) + "]");
                }
            }
        }
    };

    template <Serialization::Stored T>
    void Walk(T& object, const std::string& path) {
        WalkArchive archive{*this, path};
        object.StoredFields(archive);
    }

    template <typename P>
    std::string PathOf(const P* pointer) const {
        if (pointer == nullptr)
            return "null";
        const auto found = paths_.find(pointer);
        return found == paths_.end() ? "outside" : "-> " + found->second;
    }

    struct WalkArchive {
        Dump& dump;
        const std::string& path;
        template <typename M>
        void Field(std::string_view name, M& member) {
            const std::string here = path + "." + std::string(name);
            constexpr TypeTag tag = TagOf<M>;
            std::string& out = dump.out_;
            if constexpr (tag == TypeTag::Bool) {
                out += here + " = " + (member ? "true" : "false") + "\n";
            } else if constexpr (tag == TypeTag::Int32) {
                out += here + " = " + std::to_string(static_cast<std::int64_t>(member)) + "\n";
            } else if constexpr (tag == TypeTag::Float32) {
                out += here + " = " + std::to_string(member) + " bits " +
                       std::to_string(std::bit_cast<std::uint32_t>(member)) + "\n";
            } else if constexpr (tag == TypeTag::DateTime) {
                out += here + " = ticks " + std::to_string(member.Ticks()) + " kind " +
                       std::to_string(static_cast<int>(member.Kind())) + "\n";
            } else if constexpr (tag == TypeTag::Int32List) {
                out += here + " = [";
                for (const auto value : member)
                    out += std::to_string(static_cast<std::int64_t>(value)) + " ";
                out += "]\n";
            } else if constexpr (tag == TypeTag::Reference) {
                out += here + " " + dump.PathOf(member) + "\n";
            } else if constexpr (tag == TypeTag::Object) {
                if (!member) {
                    out += here + " null\n";
                    return;
                }
                dump.Walk(*member, here);
            } else if constexpr (tag == TypeTag::ObjectList || tag == TypeTag::SharedList) {
                out += here + " size " + std::to_string(member.size()) + "\n";
                for (std::size_t i = 0; i < member.size(); ++i) {
                    const std::string element = here + "[" + std::to_string(i) + "]";
                    if (!member[i]) {
                        out += element + " null\n";
                    } else if (dump.paths_.at(member[i].get()) != element) {
                        out += element + " " + dump.PathOf(member[i].get()) + "\n";
                    } else {
                        dump.Walk(*member[i], element);
                    }
                }
            }
        }
    };

    std::map<const void*, std::string> paths_;
    std::string out_;
};

}  // namespace Tarvic::Testing::GraphProbe
