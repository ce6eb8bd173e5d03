' expect: does not match expected format
' A transport library cut inside a member's header records is refused when its
' members are listed.
%t = @tablenames("data/cut_transport_library.xpt") ' stops here
