' expect: Invalid value observed for a binomial count (the ratio of the count to trials must be a valid proportion)
' A binomial count above its number of trials is no proportion.
include _glm_reference
equation e.glm(family=binomial, n=2) yb c x1 ' stops here
