// The solutions' exp and log for one double; the algorithm and its error
// bounds are in exp_log_kernels.h.
#include "moundex/solutions/exp_log.h"

#include "moundex/solutions/exp_log_kernels.h"

namespace moundex {

double Exp(double x) { return lanes::ExpOf(x); }

double Log(double x) { return lanes::LogOf(x); }

}  // namespace moundex
