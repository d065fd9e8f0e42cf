#pragma once

// A small clinic from the generator, quick to make for each test program: registers, products,
// patients and vouchers of every kind. The seed picks which clinic.
#include "bench/generator/generator.h"

namespace smallclinic {

inline void generate(db::Connection& c, quint64 seed)
{
    generator::Options o;
    o.patients = 60;
    o.vouchers = 400;
    o.lines = 1500;
    o.products = 30;
    o.seed = seed;
    generator::generate(c, o);
}

} // namespace smallclinic
