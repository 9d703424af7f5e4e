# Placeholder: the numerical core library is defined here.
